// Where players sit: colours, the order of turns, and the names tables and rooms go by.
import { randomBytes, randomInt } from 'node:crypto';
import type { Colour } from './board.js';

/** The order in which turns pass around the board. */
export const SEATING_ORDER: readonly Colour[] = ['R', 'B', 'Y', 'G'];

const OPPOSITE: Record<Colour, Colour> = { R: 'Y', Y: 'R', B: 'G', G: 'B' };

/**
 * The colour a player gets: the one asked for when it is free, else the one facing it, else the
 * next free one in seating order after it; null when all are taken.
 */
export function chooseColour(wanted: Colour, taken: readonly Colour[]): Colour | null {
  const start = SEATING_ORDER.indexOf(wanted);
  const candidates = [wanted, OPPOSITE[wanted], ...[1, 2, 3].map((step) => SEATING_ORDER[(start + step) % 4]!)];
  return candidates.find((c) => !taken.includes(c)) ?? null;
}

/**
 * Turn IDs for the seats in joining order: 1 for the first seat, then ascending around the board in
 * seating order from the first seat's colour. Returns the seats' indexes in turn order.
 */
export function turnOrder(colours: readonly Colour[]): number[] {
  const start = SEATING_ORDER.indexOf(colours[0]!);
  const distance = (c: Colour) => (SEATING_ORDER.indexOf(c) - start + 4) % 4;
  return colours.map((_, i) => i).sort((a, b) => distance(colours[a]!) - distance(colours[b]!));
}

/**
 * Room codes are read aloud and typed on a phone: capitals and digits without the look-alikes
 * (0/O, 1/I/L), six of them, about 887 million codes; guessing is held back by the limit on
 * unknown codes a player may try.
 */
export const ROOM_CODE_ALPHABET = 'ABCDEFGHJKMNPQRSTUVWXYZ23456789';
export const ROOM_CODE_LENGTH = 6;

export function newRoomCode(): string {
  let code = '';
  for (let i = 0; i < ROOM_CODE_LENGTH; i++) code += ROOM_CODE_ALPHABET[randomInt(ROOM_CODE_ALPHABET.length)];
  return code;
}

/**
 * How a typed code is compared: a code read aloud is typed in any case, in groups or not, so case,
 * spaces and dashes do not matter; every other character must match exactly.
 */
export function normaliseRoomCode(typed: string): string {
  return typed.replace(/[\s-]/g, '').toUpperCase();
}

/** Game ids also name the match's voice channel, so they are random rather than counted. */
export function newGameId(): string {
  return randomBytes(12).toString('hex');
}

/** A video call's meeting address: random, and handed only to the two players of the match. */
export function newCallPassword(): string {
  return randomBytes(16).toString('hex');
}
