// What every handler shares: settings, the store, the clock, the log and the public address. The
// app decorates itself with it (`app.context`), so each plugin reaches the same one.
import type { FastifyReply } from 'fastify';
import type { AttemptLimit } from './auth/rateLimit.js';
import type { UsedProofs } from './auth/socialProof.js';
import type { SharedState } from './shared/redis.js';
import type { Logger } from './log.js';
import type { Settings } from './settings.js';
import type { Store } from './store/Store.js';

export type Clock = () => number;

export interface ServerContext {
  settings: Settings;
  store: Store;
  now: Clock;
  log: Logger;
  /** Social-login proofs that have logged in already. */
  usedProofs: UsedProofs;
  sessionEnds: SessionEnds;
  /** What the processes of a server of several share (Redis); null for a process alone. */
  shared: SharedState | null;
  /** A rate limit by name: counted in this process, or in Redis when processes share it. */
  limit(name: string, limit: number, windowMs: number): AttemptLimit;
  /** Base of the URLs in answers, without a trailing "/": the setting, or the listening address. */
  publicUrl(): string;
}

/** Sessions that ended before their time: one (by its token digest), or every one of an account. */
export type EndedSessions = { tokenHash: string } | { accountId: number };

/**
 * Where the calls that end sessions tell the game server, which lets go of the connections signed in
 * with them. In one process a list of listeners; several processes would pass it on to each other
 * (the socket.io adapter's serverSideEmit).
 */
export class SessionEnds {
  private readonly listeners = new Set<(ended: EndedSessions) => void>();

  /** Calls `listener` for every end announced until the returned function is called. */
  listen(listener: (ended: EndedSessions) => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  announce(ended: EndedSessions): void {
    for (const listener of this.listeners) listener(ended);
  }
}

/** A start-up failure with one line for the operator. */
export class StartupError extends Error {}

declare module 'fastify' {
  interface FastifyInstance {
    context: ServerContext;
    /** Counts a call that checks or creates credentials against its address; refuses with 429 over the limit. */
    limitCredentials(request: FastifyRequest, reply: FastifyReply): Promise<void>;
  }
}
