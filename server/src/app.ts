// Builds the server without listening. The root of the fastify app holds what every route shares
// (the form parsers, the answer headers, the error answers, the store and the credential limit);
// each part of the server is a plugin of it, registered in start-up order:
//   backendCalls       the seventeen calls under /api/, and the pruning of expired sessions
//   passwordResetPage  the page behind a reset link
//   mediaFiles         generated pictures and uploaded recordings
//   gameServer         Socket.IO on the same HTTP server (when asked for)
// Plugins reach the store and settings through `app.context` and close what they opened in their
// hooks; closing the app lets the game server's players go, then stops the HTTP server, then closes
// the store.
import formbody from '@fastify/formbody';
import multipart from '@fastify/multipart';
import Fastify, { type FastifyError, type FastifyInstance } from 'fastify';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { backendCalls } from './api/backendCalls.js';
import { ApiError, ErrorCode } from './api/errors.js';
import { FORM_BODY_LIMIT, MAX_FIELDS } from './api/forms.js';
import { passwordResetPage } from './api/passwordResetPage.js';
import { type AttemptLimit, RateLimiter } from './auth/rateLimit.js';
import { MemoryUsedProofs } from './auth/socialProof.js';
import { type Clock, type ServerContext, SessionEnds, StartupError } from './context.js';
import { gameServer } from './game/gameServer.js';
import type { GameStore } from './game/state.js';
import { type Logger, createLogger } from './log.js';
import { trustedHop } from './net/clientAddress.js';
import { mediaFiles } from './media/mediaFiles.js';
import { MAX_WAV_BYTES } from './media/wav.js';
import type { Settings } from './settings.js';
import { PgStore, databaseName } from './store/PgStore.js';
import { SqliteStore } from './store/SqliteStore.js';
import { SharedState, redisName } from './shared/redis.js';
import { Unavailable } from './shared/unavailable.js';
import type { Store } from './store/Store.js';

export { StartupError };

export interface ServerOptions {
  now?: Clock;
  store?: Store;
  log?: Logger;
  /** Attach the game server too (the process always does; backend tests need not). */
  game?: boolean;
  /** Where the game server keeps its games (tests look into it); this process's memory, or Redis when the settings name it. */
  gameState?: GameStore;
}

export interface QuillopServer {
  app: FastifyInstance;
  context: ServerContext;
  /** Starts listening; resolves with the "http://HOST:PORT" actually bound (port 0 gives the real one). */
  listen(): Promise<string>;
  close(): Promise<void>;
}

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

/** The store the settings name: PostgreSQL behind a URL, else the SQLite file. */
async function openStore(settings: Settings): Promise<Store> {
  if (settings.databaseUrl !== null) {
    try {
      return await PgStore.open(settings.databaseUrl);
    } catch (err) {
      throw new StartupError(
        `cannot use PostgreSQL at ${databaseName(settings.databaseUrl)} (QUILLOP_DATABASE_URL): ${(err as Error).message}`,
      );
    }
  }
  try {
    return new SqliteStore(settings.dbFile);
  } catch (err) {
    throw new StartupError(`cannot open database ${settings.dbFile}: ${(err as Error).message}`);
  }
}

export async function createQuillopServer(settings: Settings, options: ServerOptions = {}): Promise<QuillopServer> {
  const log = options.log ?? createLogger(settings.logLevel);
  const now = options.now ?? Date.now;

  try {
    mkdirSync(path.join(settings.dataDir, 'audio'), { recursive: true });
  } catch (err) {
    throw new StartupError(`cannot use data folder ${settings.dataDir}: ${(err as Error).message}`);
  }
  const store = options.store ?? (await openStore(settings));
  let shared: SharedState | null = null;
  if (settings.redisUrl !== null) {
    try {
      shared = await SharedState.connect(settings.redisUrl, settings.redisPrefix, log);
    } catch (err) {
      await store.close();
      throw new StartupError(`cannot reach Redis at ${redisName(settings.redisUrl)} (QUILLOP_REDIS_URL): ${(err as Error).message}`);
    }
  }
  const limit = (name: string, most: number, windowMs: number): AttemptLimit =>
    shared?.attemptLimit(name, most, windowMs) ?? new RateLimiter(most, windowMs, now);
  // A proof first used at the edge of its age is still accepted for twice that age (and a second of
  // rounding) after it was made; it is remembered that long.
  const proofLifetimeMs = (2 * settings.socialProofMaxAgeSeconds + 1) * 1000;

  let boundUrl: string | null = null;
  const context: ServerContext = {
    settings,
    store,
    now,
    log,
    usedProofs: shared?.usedProofs(proofLifetimeMs) ?? new MemoryUsedProofs(settings.socialProofMaxAgeSeconds, now),
    shared,
    limit,
    sessionEnds: new SessionEnds(),
    publicUrl() {
      if (settings.publicUrl !== null) return settings.publicUrl;
      if (boundUrl === null) throw new Error('the public URL is asked for before the server listens');
      return boundUrl;
    },
  };

  const app = Fastify({
    logger: false,
    bodyLimit: FORM_BODY_LIMIT,
    trustProxy: settings.trustProxy === 0 ? false : trustedHop(settings.trustProxy),
    return503OnClosing: true,
    forceCloseConnections: true,
    // A client that sends its request slowly, or holds a connection and says nothing, lets go of
    // its descriptor in bounded time; the timeouts are checked every second.
    requestTimeout: settings.requestTimeoutSeconds * 1000,
    connectionTimeout: settings.idleTimeoutSeconds * 1000,
    keepAliveTimeout: settings.idleTimeoutSeconds * 1000,
    http: { headersTimeout: settings.headersTimeoutSeconds * 1000, connectionsCheckingInterval: 1000 },
  });
  // Beyond this many, new connections are closed as they arrive, before they cost anything.
  app.server.maxConnections = settings.maxConnections;
  app.decorate('context', context);
  // Registered first, so it runs after every plugin's own hook.
  app.addHook('onClose', async () => {
    await shared?.close();
    await store.close();
  });

  // Forms arrive URL-encoded, as multipart or as JSON; plain text is no form.
  app.removeContentTypeParser('text/plain');
  await app.register(formbody, { bodyLimit: FORM_BODY_LIMIT });
  await app.register(multipart, {
    limits: {
      fileSize: MAX_WAV_BYTES,
      files: 1,
      fields: MAX_FIELDS,
      fieldSize: FORM_BODY_LIMIT,
      parts: MAX_FIELDS + 1,
      headerPairs: 50,
    },
  });

  const credentialLimit = limit('credentials', settings.authRateLimit, settings.authRateWindowSeconds * 1000);
  app.decorate('limitCredentials', async (request, reply) => {
    if (!(await credentialLimit.take(request.ip))) {
      reply.header('retry-after', String(settings.authRateWindowSeconds));
      throw new ApiError(429, ErrorCode.INTERNAL_ERROR, 'Too many attempts from this address, try again later');
    }
  });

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
    if (error instanceof Unavailable) {
      log.warn(`a call failed: ${error.message}`);
      reply.header('retry-after', '5');
      return reply.code(503).send({ status: ErrorCode.INTERNAL_ERROR, message: 'The service is unavailable, try again later' });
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

  await app.register(backendCalls);
  await app.register(passwordResetPage);
  await app.register(mediaFiles);
  if (options.game === true) await app.register(gameServer, { state: options.gameState });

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
    close: () => app.close(),
  };
}
