// The files players' devices fetch: generated profile pictures (made on demand, at most two
// thousand kept in memory) and uploaded voice recordings, streamed from disk. A recording is served
// to whoever holds its URL, as the game fetches it like a picture, without the session header: the
// name is 128 random bits, handed only to the players of the match by the game server, masked in
// the log, and the file is removed after QUILLOP_RECORDING_HOURS. Each client address may have
// QUILLOP_DOWNLOADS_PER_ADDRESS downloads running at once; the sweep of old recordings runs at start
// and every ten minutes.
import type { FastifyPluginAsync } from 'fastify';
import { ApiError, ErrorCode } from '../api/errors.js';
import { renderAvatar } from './avatar.js';
import { openRecording, sweepRecordings } from './recordings.js';

const KEPT_AVATARS = 2000;
const SWEEP_MS = 10 * 60_000;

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

  /** Downloads running per client address, each counted until its response has ended. */
  const running = new Map<string, number>();
  const release = (address: string) => {
    const left = (running.get(address) ?? 1) - 1;
    if (left === 0) running.delete(address);
    else running.set(address, left);
  };
  app.get('/api/audio/:file', async (request, reply) => {
    const match = /^([0-9a-f]{32})\.wav$/.exec((request.params as { file: string }).file);
    if (match === null) return reply.code(404).send({ status: ErrorCode.INTERNAL_ERROR, message: 'No such recording' });
    const address = request.ip;
    const count = running.get(address) ?? 0;
    if (count >= ctx.settings.downloadsPerAddress) {
      throw new ApiError(429, ErrorCode.INTERNAL_ERROR, 'Too many downloads at once from this address');
    }
    // Counted at once, before anything is awaited, so downloads asked for together are all counted.
    running.set(address, count + 1);
    reply.raw.once('close', () => release(address));
    const file = await openRecording(ctx, match[1]!);
    if (file === null) return reply.code(404).send({ status: ErrorCode.INTERNAL_ERROR, message: 'No such recording' });
    let size: number;
    try {
      size = (await file.stat()).size;
    } catch (err) {
      await file.close();
      throw err;
    }
    return reply
      .type('audio/wav')
      .header('content-length', String(size))
      .header('cache-control', 'public, max-age=86400')
      .send(file.createReadStream());
  });

  const sweep = () =>
    sweepRecordings(ctx).then(
      (removed) => removed > 0 && ctx.log.info(`removed ${removed} recordings past their keeping time`),
      (err: Error) => ctx.log.error(`removing old recordings failed: ${err.message}`),
    );
  await sweep();
  const sweeping = setInterval(sweep, SWEEP_MS);
  sweeping.unref();
  app.addHook('onClose', async () => clearInterval(sweeping));
};
