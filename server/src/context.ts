// What every handler shares: settings, the store, the clock, the log and the public address. The
// app decorates itself with it (`app.context`), so each plugin reaches the same one.
import type { FastifyReply } from 'fastify';
import type { UsedProofs } from './auth/socialProof.js';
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
  /** Base of the URLs in answers, without a trailing "/": the setting, or the listening address. */
  publicUrl(): string;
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
