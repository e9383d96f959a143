// The files players' devices fetch: generated profile pictures (made on demand, at most two
// thousand kept in memory) and uploaded voice recordings.
import type { FastifyPluginAsync } from 'fastify';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { ErrorCode } from '../api/errors.js';
import { audioFolder } from '../api/playerCalls.js';
import { renderAvatar } from './avatar.js';

const KEPT_AVATARS = 2000;

export const mediaFiles: FastifyPluginAsync = async (app) => {
  const ctx = app.context;
  const avatars = new Map<string, Buffer>();
  app.get('/api/avatars/:file', async (request, reply) => {
    const match = /^([0-9a-f]{32})\.png$/.exec((request.params as { file: string }).file);
    if (match === null) return reply.code(404).send({ status: ErrorCode.INTERNAL_ERROR, message: 'No such picture' });
    let png = avatars.get(match[1]!);
    if (png === undefined) {
      png = renderAvatar(match[1]!);
      if (avatars.size >= KEPT_AVATARS) avatars.clear();
      avatars.set(match[1]!, png);
    }
    return reply.type('image/png').header('cache-control', 'public, max-age=86400').send(png);
  });

  app.get('/api/audio/:file', async (request, reply) => {
    const match = /^([0-9a-f]{32})\.wav$/.exec((request.params as { file: string }).file);
    if (match === null || !(await ctx.store.hasUpload(match[1]!))) {
      return reply.code(404).send({ status: ErrorCode.INTERNAL_ERROR, message: 'No such recording' });
    }
    const data = await readFile(path.join(audioFolder(ctx), `${match[1]!}.wav`));
    return reply.type('audio/wav').header('cache-control', 'public, max-age=86400').send(data);
  });
};
