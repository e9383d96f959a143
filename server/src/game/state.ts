// What the game server remembers between events: public tables, private rooms and the matches they
// become, and the pending challenges. The logic reaches it only through GameState, whose methods
// are asynchronous so that a shared store (Redis) can stand behind it when the game server runs in
// several processes; MemoryGameState keeps it in this process. The logic saves every game it
// changes, and runs one change at a time (see Serial); a shared store would take a lock per game
// instead.
import type { BoardSeat, Turn } from './board.js';
import type { DiceState } from './dice.js';

export type { SeatState } from './board.js';

/** A player as the panels show them, read from the account when they sit down. */
export interface Player {
  userId: number;
  firstName: string;
  image: string;
  xpLevel: string;
}

/** A player at a table or room, and in its match a seat of the board (colour, state, the square of each token). */
export interface Seat extends Player, BoardSeat {
  /** 0 until the match starts. */
  turnId: number;
}

export interface VideoCall {
  callerId: number;
  calleeId: number;
  password: string;
}

export interface Game {
  id: string;
  kind: 'table' | 'room';
  /** A table fills, a room waits for its creator, then both become a match. */
  phase: 'waiting' | 'match';
  capacity: number;
  entryFee: number;
  /** Rooms only: the name the creator gave and the code others join with. */
  roomName: string;
  code: string;
  /** The first seat: a room's creator, a table's first player. */
  creatorId: number;
  /** Tables: when a table still filling closes (milliseconds of the real clock). */
  deadline: number;
  /** In joining order while waiting, in turn order once the match runs. */
  seats: Seat[];
  /** Whose turn it is and what that seat must do next; the board is the seats' tokens. */
  turn: Turn;
  /** The match's dice: seed, commitment, contributions and every roll. */
  dice: DiceState;
  /** User ids in the order their fourth token reached home. */
  finishOrder: number[];
  /** User ids in the order they left the match. */
  leaveOrder: number[];
  /** The video call being asked for, until it is answered. */
  call: VideoCall | null;
  /** The accepted video call, whose password is the address both players meet under. */
  liveCall: VideoCall | null;
}

export interface Challenge {
  fromId: number;
  toId: number;
  code: string;
  gameId: string;
  from: Player;
}

export interface GameState {
  get(gameId: string): Promise<Game | undefined>;
  /** Stores a new or changed game. */
  save(game: Game): Promise<void>;
  remove(gameId: string): Promise<void>;
  /** A public table of that size and fee with a free seat. */
  openTable(capacity: number, entryFee: number): Promise<Game | undefined>;
  roomByCode(code: string): Promise<Game | undefined>;
  /** The table, room or match where the player holds a seat they have not left. */
  placeOf(userId: number): Promise<Game | undefined>;

  challengesTo(userId: number): Promise<Challenge[]>;
  /** Adds a challenge, replacing an earlier one from the same player to the same player. */
  addChallenge(challenge: Challenge): Promise<void>;
  /** Removes and returns a pending challenge. */
  takeChallenge(fromId: number, toId: number, code: string): Promise<Challenge | undefined>;
  /** Drops every challenge into that room; returns the players who had one. */
  dropChallenges(gameId: string): Promise<number[]>;
}

export function seatOf(game: Game, userId: number): Seat | undefined {
  return game.seats.find((s) => s.userId === userId);
}

export class MemoryGameState implements GameState {
  private readonly games = new Map<string, Game>();
  private readonly places = new Map<number, string>();
  private readonly codes = new Map<string, string>();
  private readonly tables = new Map<string, Set<string>>();
  private readonly challenges = new Map<number, Challenge[]>();

  async get(gameId: string): Promise<Game | undefined> {
    return this.games.get(gameId);
  }

  async save(game: Game): Promise<void> {
    this.unindex(game.id);
    this.games.set(game.id, game);
    for (const seat of game.seats) if (seat.state !== 'left') this.places.set(seat.userId, game.id);
    if (game.code !== '') this.codes.set(game.code, game.id);
    if (game.kind === 'table' && game.phase === 'waiting' && game.seats.length < game.capacity) {
      const key = tableKey(game.capacity, game.entryFee);
      if (!this.tables.has(key)) this.tables.set(key, new Set());
      this.tables.get(key)!.add(game.id);
    }
  }

  async remove(gameId: string): Promise<void> {
    this.unindex(gameId);
    this.games.delete(gameId);
  }

  private unindex(gameId: string): void {
    const game = this.games.get(gameId);
    if (game === undefined) return;
    for (const seat of game.seats) if (this.places.get(seat.userId) === gameId) this.places.delete(seat.userId);
    if (game.code !== '' && this.codes.get(game.code) === gameId) this.codes.delete(game.code);
    const key = tableKey(game.capacity, game.entryFee);
    const open = this.tables.get(key);
    if (open?.delete(gameId) && open.size === 0) this.tables.delete(key);
  }

  async openTable(capacity: number, entryFee: number): Promise<Game | undefined> {
    const open = this.tables.get(tableKey(capacity, entryFee));
    if (open === undefined) return undefined;
    const first = open.values().next();
    return first.done ? undefined : this.games.get(first.value);
  }

  async roomByCode(code: string): Promise<Game | undefined> {
    const id = this.codes.get(code);
    return id === undefined ? undefined : this.games.get(id);
  }

  async placeOf(userId: number): Promise<Game | undefined> {
    const id = this.places.get(userId);
    return id === undefined ? undefined : this.games.get(id);
  }

  async challengesTo(userId: number): Promise<Challenge[]> {
    return [...(this.challenges.get(userId) ?? [])];
  }

  async addChallenge(challenge: Challenge): Promise<void> {
    const list = (this.challenges.get(challenge.toId) ?? []).filter((c) => c.fromId !== challenge.fromId);
    list.push(challenge);
    this.challenges.set(challenge.toId, list);
  }

  async takeChallenge(fromId: number, toId: number, code: string): Promise<Challenge | undefined> {
    const list = this.challenges.get(toId) ?? [];
    const found = list.find((c) => c.fromId === fromId && c.code === code);
    if (found !== undefined)
      this.setChallenges(
        toId,
        list.filter((c) => c !== found),
      );
    return found;
  }

  async dropChallenges(gameId: string): Promise<number[]> {
    const touched: number[] = [];
    for (const [toId, list] of this.challenges) {
      const kept = list.filter((c) => c.gameId !== gameId);
      if (kept.length !== list.length) {
        touched.push(toId);
        this.setChallenges(toId, kept);
      }
    }
    return touched;
  }

  private setChallenges(toId: number, list: Challenge[]): void {
    if (list.length === 0) this.challenges.delete(toId);
    else this.challenges.set(toId, list);
  }
}

function tableKey(capacity: number, entryFee: number): string {
  return `${capacity}:${entryFee}`;
}
