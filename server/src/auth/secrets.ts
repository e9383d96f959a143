// Bearer tokens, session ids and reset tokens: 256 random bits each, handed out once and kept only
// as SHA-256 digests. Being random and long, they need no salt or slow hash.
import { createHash, randomBytes } from 'node:crypto';

export function newSecret(): string {
  return randomBytes(32).toString('base64url');
}

export function newHexName(bytes = 16): string {
  return randomBytes(bytes).toString('hex');
}

export function digest(secret: string): string {
  return createHash('sha256').update(secret, 'utf8').digest('hex');
}
