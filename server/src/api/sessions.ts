// Opening sessions and checking the bearer token of a call. Issue a session: a bearer token for HTTP
// and the game server, and a session id for game-server events and uploads; only digests are kept.
import type { FastifyRequest } from 'fastify';
import { timingSafeEqual } from 'node:crypto';
import { digest, newSecret } from '../auth/secrets.js';
import type { ServerContext } from '../context.js';
import type { Account, NewSession, Session } from '../store/Store.js';
import type { Form } from './forms.js';
import { sessionExpired } from './errors.js';

export interface Caller {
  account: Account;
  session: Session;
  token: string;
}

export interface IssuedSession {
  token: string;
  sessionId: string;
  record: NewSession;
}

export interface Device {
  deviceId: string;
  deviceType: string;
}

/** The device fields every account call sends; all optional, all bounded. */
export function deviceOf(form: Form): Device {
  return {
    deviceId: form.optional('device_id', 256) ?? '',
    deviceType: form.optional('device_type', 16) ?? '',
  };
}

export function issueSession(ctx: ServerContext, accountId: number, device: Device): IssuedSession {
  const token = newSecret();
  const sessionId = newSecret();
  const now = ctx.now();
  return {
    token,
    sessionId,
    record: {
      tokenHash: digest(token),
      sessionIdHash: digest(sessionId),
      accountId,
      deviceId: device.deviceId,
      deviceType: device.deviceType,
      createdAt: now,
      expiresAt: now + ctx.settings.sessionDays * 86_400_000,
    },
  };
}

const TOKEN_SHAPE = /^[A-Za-z0-9_-]{16,128}$/;

/** The account and session behind a bearer token, or null; the game server checks its events with this too. */
export async function sessionOfToken(ctx: ServerContext, token: string): Promise<{ account: Account; session: Session } | null> {
  if (!TOKEN_SHAPE.test(token)) return null;
  return ctx.store.findSession(digest(token), ctx.now());
}

/** Whether a session id sent with a call belongs to the session of its token. */
export function sessionIdMatches(session: Session, sessionId: string): boolean {
  return timingSafeEqual(Buffer.from(digest(sessionId), 'hex'), Buffer.from(session.sessionIdHash, 'hex'));
}

/** The caller of a call that needs the session header; refuses with SESSION_EXPIRED otherwise. */
export async function authenticate(ctx: ServerContext, request: FastifyRequest): Promise<Caller> {
  const header = request.headers.authorization;
  const match = typeof header === 'string' ? /^Bearer (\S+)$/.exec(header) : null;
  if (match === null) throw sessionExpired();
  const found = await sessionOfToken(ctx, match[1]!);
  if (found === null) throw sessionExpired();
  return { ...found, token: match[1]! };
}
