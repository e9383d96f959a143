// Builds the server without listening: the fastify app with every backend call, and the store behind
// it. The game server attaches to the same Node HTTP server (`app.server`) and shares `context`
// (store, clock, settings, log) before `listen` is called.
import formbody from '@fastify/formbody';
import multipart from '@fastify/multipart';
import Fastify, { type FastifyError, type FastifyInstance, type FastifyReply, type FastifyRequest } from 'fastify';
import { mkdirSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import {
  forgotPassword,
  guestLogin,
  login,
  connectSocial,
  resetPassword,
  resetPasswordPage,
  signUp,
} from './api/accountCalls.js';
import { API_CALLS, API_PREFIX, type ApiKey } from './api/calls.js';
import { ApiError, ErrorCode } from './api/errors.js';
import * as player from './api/playerCalls.js';
import { type Caller, authenticate } from './api/sessions.js';
import { RateLimiter } from './auth/rateLimit.js';
import type { Clock, ServerContext } from './context.js';
import { type Logger, createLogger } from './log.js';
import { renderAvatar } from './media/avatar.js';
import { MAX_WAV_BYTES } from './media/wav.js';
import type { Settings } from './settings.js';
import { SqliteStore } from './store/SqliteStore.js';
import type { Store } from './store/Store.js';

/** A start-up failure with one line for the operator. */
export class StartupError extends Error {}

export interface ServerOptions {
  now?: Clock;
  store?: Store;
  log?: Logger;
}

export interface QuillopServer {
  app: FastifyInstance;
  context: ServerContext;
  /** Starts listening; resolves with the "http://HOST:PORT" actually bound (port 0 gives the real one). */
  listen(): Promise<string>;
  close(): Promise<void>;
}

type PublicCall = (ctx: ServerContext, request: FastifyRequest) => Promise<unknown>;
type SessionCall = (ctx: ServerContext, request: FastifyRequest, caller: Caller) => Promise<unknown>;

const publicCalls: Partial<Record<ApiKey, PublicCall>> = {
  SIGN_UP: signUp,
  LOGIN: login,
  GUEST_LOGIN: guestLogin,
  FORGOT_PASSWORD: forgotPassword,
};

const sessionCalls: Partial<Record<ApiKey, SessionCall>> = {
  UPDATE_BONUS: player.updateBonus,
  GET_USER_STATS: player.userStats,
  SAVE_AI_GAME: player.saveAiGame,
  CONNECT_FB: connectSocial,
  REQUEST_BUDDY: player.requestBuddy,
  ACCEPT_BUDDY: player.acceptBuddy,
  GET_BUDDY: player.buddies,
  GET_FB_FRIENDS: player.socialFriends,
  SEND_AUDIO: player.sendAudio,
  UPDATE_USER_COINS: player.updateUserCoins,
  UPDATE_PHONE: player.updatePhone,
  LEADERBOARD: (ctx) => player.leaderboard(ctx),
};

/** Calls that check or create credentials, counted per address. */
const rateLimitedCalls = new Set<ApiKey>(['SIGN_UP', 'LOGIN', 'GUEST_LOGIN', 'FORGOT_PASSWORD']);

const FORM_BODY_LIMIT = 64 * 1024;

function hostForUrl(host: string): string {
  return host.includes(':') ? `[${host}]` : host;
}

/** Short texts for errors raised by the HTTP layer itself, so no internal message leaks out. */
function layerErrorMessage(httpStatus: number): string {
  if (httpStatus === 413) return 'Request too large';
  if (httpStatus === 415) return 'Unsupported content type';
  if (httpStatus === 406) return 'Malformed multipart form';
  return 'Malformed request';
}

export async function createQuillopServer(settings: Settings, options: ServerOptions = {}): Promise<QuillopServer> {
  const log = options.log ?? createLogger(settings.logLevel);
  const now = options.now ?? Date.now;

  try {
    mkdirSync(path.join(settings.dataDir, 'audio'), { recursive: true });
  } catch (err) {
    throw new StartupError(`cannot use data folder ${settings.dataDir}: ${(err as Error).message}`);
  }
  let store: Store;
  try {
    store = options.store ?? new SqliteStore(settings.dbFile);
  } catch (err) {
    throw new StartupError(`cannot open database ${settings.dbFile}: ${(err as Error).message}`);
  }

  let boundUrl: string | null = null;
  const context: ServerContext = {
    settings,
    store,
    now,
    log,
    publicUrl() {
      if (settings.publicUrl !== null) return settings.publicUrl;
      if (boundUrl === null) throw new Error('the public URL is asked for before the server listens');
      return boundUrl;
    },
  };

  const app = Fastify({
    logger: false,
    bodyLimit: FORM_BODY_LIMIT,
    trustProxy: settings.trustProxy,
    return503OnClosing: true,
    forceCloseConnections: true,
  });
  // Forms arrive URL-encoded, as multipart or as JSON; plain text is no form.
  app.removeContentTypeParser('text/plain');
  await app.register(formbody, { bodyLimit: FORM_BODY_LIMIT });
  await app.register(multipart, {
    limits: { fileSize: MAX_WAV_BYTES, files: 1, fields: 8, fieldSize: 4096, parts: 10, headerPairs: 50 },
  });

  const limiter = new RateLimiter(settings.authRateLimit, settings.authRateWindowSeconds * 1000, now);
  const checkRate = (request: FastifyRequest, reply: FastifyReply) => {
    if (!limiter.take(request.ip)) {
      reply.header('retry-after', String(settings.authRateWindowSeconds));
      throw new ApiError(429, ErrorCode.INTERNAL_ERROR, 'Too many attempts from this address, try again later');
    }
  };

  app.addHook('onSend', async (_request, reply, payload) => {
    reply.header('x-content-type-options', 'nosniff');
    if (!reply.hasHeader('cache-control')) reply.header('cache-control', 'no-store');
    return payload;
  });
  app.addHook('onResponse', async (request, reply) => {
    log.debug(
      `${request.method} ${request.routeOptions.url ?? '(no route)'} ${reply.statusCode} ${reply.elapsedTime.toFixed(1)} ms`,
    );
  });

  app.setErrorHandler((error: FastifyError | ApiError, _request, reply) => {
    if (error instanceof ApiError) {
      return reply.code(error.httpStatus).send({ status: error.status, message: error.message, ...error.extra });
    }
    const code =
      typeof error.statusCode === 'number' && error.statusCode >= 400 && error.statusCode < 500 ? error.statusCode : 500;
    if (code === 500) log.error(`unexpected failure: ${error.stack ?? error.message}`);
    const message = code === 500 ? 'Internal error' : layerErrorMessage(code);
    return reply.code(code).send({ status: ErrorCode.INTERNAL_ERROR, message });
  });
  app.setNotFoundHandler((_request, reply) =>
    reply.code(404).send({ status: ErrorCode.INTERNAL_ERROR, message: 'No such call' }),
  );

  for (const key of Object.keys(API_CALLS) as ApiKey[]) {
    const call = API_CALLS[key];
    const publicCall = publicCalls[key];
    const sessionCall = sessionCalls[key];
    if ((sessionCall !== undefined) !== call.session || (publicCall !== undefined) === call.session) {
      throw new Error(`${key} needs exactly one handler of its kind`);
    }
    const rateLimited = rateLimitedCalls.has(key);
    app.route({
      method: call.method,
      url: `${API_PREFIX}${call.path}`,
      handler: async (request, reply) => {
        if (rateLimited) checkRate(request, reply);
        if (sessionCall !== undefined) return sessionCall(context, request, await authenticate(context, request));
        return publicCall!(context, request);
      },
    });
  }

  app.get('/api/password/reset', async (request, reply) => {
    const token = (request.query as Record<string, unknown>).token;
    return reply
      .type('text/html; charset=utf-8')
      .header('content-security-policy', "default-src 'none'; form-action 'self'")
      .header('referrer-policy', 'no-referrer')
      .send(resetPasswordPage(token));
  });
  app.post('/api/password/reset', async (request, reply) => {
    checkRate(request, reply);
    return resetPassword(context, request);
  });

  const avatars = new Map<string, Buffer>();
  app.get('/api/avatars/:file', async (request, reply) => {
    const match = /^([0-9a-f]{32})\.png$/.exec((request.params as { file: string }).file);
    if (match === null) return reply.code(404).send({ status: ErrorCode.INTERNAL_ERROR, message: 'No such picture' });
    let png = avatars.get(match[1]!);
    if (png === undefined) {
      png = renderAvatar(match[1]!);
      if (avatars.size >= 2000) avatars.clear();
      avatars.set(match[1]!, png);
    }
    return reply.type('image/png').header('cache-control', 'public, max-age=86400').send(png);
  });

  app.get('/api/audio/:file', async (request, reply) => {
    const match = /^([0-9a-f]{32})\.wav$/.exec((request.params as { file: string }).file);
    if (match === null || !(await store.hasUpload(match[1]!))) {
      return reply.code(404).send({ status: ErrorCode.INTERNAL_ERROR, message: 'No such recording' });
    }
    const data = await readFile(path.join(player.audioFolder(context), `${match[1]!}.wav`));
    return reply.type('audio/wav').header('cache-control', 'public, max-age=86400').send(data);
  });

  await store.deleteExpiredSessions(now());
  const pruning = setInterval(() => {
    store.deleteExpiredSessions(now()).catch((err: Error) => log.error(`pruning sessions failed: ${err.message}`));
  }, 3_600_000);
  pruning.unref();

  return {
    app,
    context,
    async listen() {
      await app.listen({ port: settings.port, host: settings.host });
      const address = app.server.address();
      const port = typeof address === 'object' && address !== null ? address.port : settings.port;
      const url = `http://${hostForUrl(settings.host)}:${port}`;
      const reachable = settings.host === '0.0.0.0' || settings.host === '::' ? '127.0.0.1' : settings.host;
      boundUrl = `http://${hostForUrl(reachable)}:${port}`;
      return url;
    },
    async close() {
      clearInterval(pruning);
      await app.close();
      await store.close();
    },
  };
}
