// An engine the server depends on (PostgreSQL, Redis) that cannot be reached just now. Calls fail with
// 503 and game events are refused while it lasts; nothing is half-written, since every write is one
// transaction (PostgreSQL) or one atomic command or script (Redis), and the clients reconnect by
// themselves when the engine is back.

export type Engine = 'PostgreSQL' | 'Redis';

export class Unavailable extends Error {
  constructor(
    readonly engine: Engine,
    cause: unknown,
  ) {
    super(`${engine} is unavailable: ${(cause as Error)?.message ?? String(cause)}`);
  }
}

const NETWORK_CODES = new Set(['ECONNREFUSED', 'ECONNRESET', 'ETIMEDOUT', 'EPIPE', 'ENOTFOUND', 'EAI_AGAIN', 'EHOSTUNREACH']);

/** Whether a PostgreSQL client error says the server is gone, not that the statement was wrong. */
export function postgresGone(err: unknown): boolean {
  const { code, message } = (err ?? {}) as { code?: unknown; message?: unknown };
  if (typeof code === 'string' && (NETWORK_CODES.has(code) || code.startsWith('08') || /^57P0[123]$/.test(code))) return true;
  return typeof message === 'string' && /Connection terminated|connection error|timeout exceeded when trying to connect|Client was closed/i.test(message);
}

/** Whether an ioredis error says Redis is gone. */
export function redisGone(err: unknown): boolean {
  const { code, name, message } = (err ?? {}) as { code?: unknown; name?: unknown; message?: unknown };
  if (typeof code === 'string' && NETWORK_CODES.has(code)) return true;
  if (name === 'MaxRetriesPerRequestError') return true;
  return typeof message === 'string' && /Connection is closed|enableOfflineQueue|Stream isn't writeable|ECONNREFUSED|NOAUTH|LOADING/i.test(message);
}
