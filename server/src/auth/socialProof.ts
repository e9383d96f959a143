// The proof that a social login really came through the game's social-login layer. That layer and
// this server share a key; the proof is "<unix seconds>.<hex HMAC-SHA256 of
// "<social_type>:<social_id>:<unix seconds>">", sent as the form field "social_proof". Each proof
// logs in once: one overheard or logged would otherwise open sessions for its whole age.
import { createHmac, timingSafeEqual } from 'node:crypto';
import type { Clock } from '../context.js';
import { ExpiringMap } from './expiringMap.js';

export const SOCIAL_PROOF_FIELD = 'social_proof';

export function signSocialProof(key: string, socialType: string, socialId: string, unixSeconds: number): string {
  const mac = createHmac('sha256', key).update(`${socialType}:${socialId}:${unixSeconds}`, 'utf8').digest('hex');
  return `${unixSeconds}.${mac}`;
}

export function checkSocialProof(
  key: string,
  socialType: string,
  socialId: string,
  proof: string,
  nowMs: number,
  maxAgeSeconds: number,
): boolean {
  const match = /^(\d{1,12})\.([0-9a-f]{64})$/.exec(proof);
  if (match === null) return false;
  const stamp = Number(match[1]);
  if (Math.abs(nowMs / 1000 - stamp) > maxAgeSeconds) return false;
  const expected = Buffer.from(signSocialProof(key, socialType, socialId, stamp).split('.')[1]!, 'hex');
  return timingSafeEqual(expected, Buffer.from(match[2]!, 'hex'));
}

/**
 * The proofs that have been used. Kept in this process's memory; a server of several processes keeps
 * them in a shared store instead (Redis: SET of the proof with NX and the same expiry).
 */
export interface UsedProofs {
  /** Marks the proof used; false when it had been used already. */
  use(proof: string): boolean | Promise<boolean>;
}

export class MemoryUsedProofs implements UsedProofs {
  private readonly used: ExpiringMap<true>;

  constructor(maxAgeSeconds: number, now: Clock) {
    // A proof first used at the edge of its age is still accepted for twice that age (and a second of
    // rounding) after it was made; it is remembered that long.
    this.used = new ExpiringMap((2 * maxAgeSeconds + 1) * 1000, now);
  }

  use(proof: string): boolean {
    if (this.used.get(proof) !== undefined) return false;
    this.used.set(proof, true);
    return true;
  }
}
