// The dice of a match, drawn by the server so that no device decides them, and verifiable by every
// player afterwards. At the start the server draws a secret seed and sends its SHA-256 (the
// commitment); before the first roll each device may add a random value of its own, so neither the
// server nor any one player alone picks the rolls. Roll n is derived from the seed, the frozen
// contributions and n; the seed is revealed at the end, and anyone can recompute every roll.
// server/README.md gives the derivation for readers who want to check a match themselves.
import { createHash, createHmac, randomBytes } from 'node:crypto';

export interface Contribution {
  turnId: number;
  userId: number;
  /** 32 lowercase hex characters (16 bytes). */
  entropy: string;
}

/** What the match record keeps of its dice: plain data. */
export interface DiceState {
  /** The secret seed, 32 bytes in hex; revealed only at the end. */
  seed: string;
  /** SHA-256 of the seed's bytes, in hex: sent at the start. */
  commit: string;
  /** The devices' contributions, in ascending turn ID; frozen at the first roll. */
  entropy: Contribution[];
  /** Every roll of the match in order (roll index = position + 1): the seat's turn ID and the value. */
  rolls: [turnId: number, value: number][];
  /** How many of the first rolls were forced by the test setting rather than derived. */
  forced: number;
}

/** Bytes at or above this would make some faces likelier (256 = 42 × 6 + 4): they are skipped. */
const FAIR_BELOW = 252;

export function newDice(): DiceState {
  const seed = randomBytes(32).toString('hex');
  return { seed, commit: commitmentOf(seed), entropy: [], rolls: [], forced: 0 };
}

export function commitmentOf(seedHex: string): string {
  return createHash('sha256').update(Buffer.from(seedHex, 'hex')).digest('hex');
}

/** The contributions as the derivation reads them: "<turn_id>=<entropy>" in ascending turn ID, joined with ",". */
export function contributionText(contributions: readonly Contribution[]): string {
  return [...contributions]
    .sort((a, b) => a.turnId - b.turnId)
    .map((c) => `${c.turnId}=${c.entropy}`)
    .join(',');
}

/** Roll number `index` (from 1) of a match with this seed and these contributions. */
export function derivedRoll(seedHex: string, contributions: readonly Contribution[], index: number): number {
  const key = Buffer.from(seedHex, 'hex');
  let digest = createHmac('sha256', key).update(`${contributionText(contributions)}:${index}`, 'ascii').digest();
  for (;;) {
    for (const byte of digest) if (byte < FAIR_BELOW) return 1 + (byte % 6);
    digest = createHmac('sha256', key).update(digest).digest();
  }
}

/** The value of the match's next roll: a forced one while the test setting has any left, else the derived one. */
export function nextRoll(dice: DiceState, testDice: readonly number[]): { value: number; forced: boolean } {
  const index = dice.rolls.length + 1;
  if (index <= testDice.length) return { value: testDice[index - 1]!, forced: true };
  return { value: derivedRoll(dice.seed, dice.entropy, index), forced: false };
}
