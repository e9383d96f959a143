// The proof that a social login really came through the game's social-login layer. That layer and
// this server share a key; the proof is "<unix seconds>.<hex HMAC-SHA256 of
// "<social_type>:<social_id>:<unix seconds>">", sent as the form field "social_proof".
import { createHmac, timingSafeEqual } from 'node:crypto';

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
