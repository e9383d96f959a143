// What the game server remembers between events: public tables, private rooms and the matches they
// become, and the pending challenges. The logic reaches it only through GameState, the games of one
// event, each locked while the event is handled; they are kept in a GameStore: MemoryGameState in
// this process, or RedisGameState (src/shared/) shared by several processes. The logic saves every
// game it changes; a game read is a copy, so what is not saved did not happen.
import { ExpiringMap } from '../auth/expiringMap.js';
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

/**
 * What the handlers of one event (or one timer) see of the games. Each game they reach is locked for
 * them until the event is handled, so no other event, here or in another process, changes it in
 * between: see LockedGames.
 */
export interface GameState {
  get(gameId: string): Promise<Game | undefined>;
  /** Stores a new or changed game. */
  save(game: Game): Promise<void>;
  remove(gameId: string): Promise<void>;
  /** A public table of that size and fee with a free seat; the event holds the lookup for that kind until it is done. */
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

/** Gives a lock back. */
export type Release = () => Promise<void>;

/** Waiting longer than this for a game's lock means something holds it in a circle. */
export const LOCK_WAIT_MS = 5000;

export class GameBusy extends Error {}

/**
 * Where the games are kept: this process's memory (MemoryGameState) or Redis, which several
 * processes share (RedisGameState). Every write is atomic; `lock` serialises the events of one game.
 * The challenges, which belong to no game's lock, change in one atomic step each.
 */
export interface GameStore {
  get(gameId: string): Promise<Game | undefined>;
  save(game: Game): Promise<void>;
  remove(gameId: string): Promise<void>;
  openTableId(capacity: number, entryFee: number): Promise<string | undefined>;
  roomIdByCode(code: string): Promise<string | undefined>;
  placeIdOf(userId: number): Promise<string | undefined>;
  /** The games whose match runs. */
  matchIds(): Promise<string[]>;
  /** Waits for the game's lock (GameBusy after LOCK_WAIT_MS). */
  lock(gameId: string): Promise<Release>;

  challengesTo(userId: number): Promise<Challenge[]>;
  addChallenge(challenge: Challenge): Promise<void>;
  takeChallenge(fromId: number, toId: number, code: string): Promise<Challenge | undefined>;
  dropChallenges(gameId: string): Promise<number[]>;

  /** Whether a video call's address has brought its pair together already. */
  callAddressUsed(address: string): Promise<boolean>;
  /** Marks the address used; false when it was already. */
  spendCallAddress(address: string): Promise<boolean>;
  close(): Promise<void>;
}

/** How often a lookup is tried again when the game it found changed before its lock was had. */
const LOOKUP_TRIES = 5;

/**
 * The games of one event: each game is locked the first time the event reaches it, read after the
 * lock is had (so it is the latest), and let go when the event is done (`release`).
 */
export class LockedGames implements GameState {
  private readonly held = new Map<string, Release>();

  constructor(private readonly store: GameStore) {}

  private async hold(gameId: string): Promise<void> {
    if (!this.held.has(gameId)) this.held.set(gameId, await this.store.lock(gameId));
  }

  /** Locks the game an index names and reads it, while `fits` says it is still what the index promised. */
  private async found(lookup: () => Promise<string | undefined>, fits: (game: Game) => boolean): Promise<Game | undefined> {
    for (let i = 0; i < LOOKUP_TRIES; i++) {
      const id = await lookup();
      if (id === undefined) return undefined;
      const game = await this.get(id);
      if (game !== undefined && fits(game)) return game;
    }
    return undefined;
  }

  async get(gameId: string): Promise<Game | undefined> {
    await this.hold(gameId);
    return this.store.get(gameId);
  }

  async save(game: Game): Promise<void> {
    await this.hold(game.id);
    await this.store.save(game);
  }

  async remove(gameId: string): Promise<void> {
    await this.hold(gameId);
    await this.store.remove(gameId);
  }

  async openTable(capacity: number, entryFee: number): Promise<Game | undefined> {
    // The kind of table is locked too, so two players looking for one at the same moment (in two
    // processes, say) sit at the same table instead of opening one each.
    await this.hold(`open:${capacity}:${entryFee}`);
    return this.found(
      () => this.store.openTableId(capacity, entryFee),
      (g) => isOpenTable(g) && g.capacity === capacity && g.entryFee === entryFee,
    );
  }

  roomByCode(code: string): Promise<Game | undefined> {
    return this.found(
      () => this.store.roomIdByCode(code),
      (g) => g.code === code,
    );
  }

  placeOf(userId: number): Promise<Game | undefined> {
    return this.found(
      () => this.store.placeIdOf(userId),
      (g) => g.seats.some((s) => s.userId === userId && s.state !== 'left'),
    );
  }

  challengesTo(userId: number): Promise<Challenge[]> {
    return this.store.challengesTo(userId);
  }

  addChallenge(challenge: Challenge): Promise<void> {
    return this.store.addChallenge(challenge);
  }

  takeChallenge(fromId: number, toId: number, code: string): Promise<Challenge | undefined> {
    return this.store.takeChallenge(fromId, toId, code);
  }

  dropChallenges(gameId: string): Promise<number[]> {
    return this.store.dropChallenges(gameId);
  }

  /** Lets go of every game the event locked. */
  async release(): Promise<void> {
    const releases = [...this.held.values()];
    this.held.clear();
    await Promise.all(releases.map((r) => r()));
  }
}

/** A public table still filling. */
export function isOpenTable(game: Game): boolean {
  return game.kind === 'table' && game.phase === 'waiting' && game.seats.length < game.capacity;
}

/** The players a game places: those seated and not gone. */
export function placedIn(game: Game): number[] {
  return game.seats.filter((s) => s.state !== 'left').map((s) => s.userId);
}

/** Tasks run one after the other, in the order they were given. */
export class Serial {
  private tail: Promise<unknown> = Promise.resolve();

  run<T>(task: () => Promise<T>): Promise<T> {
    const result = this.tail.then(task);
    this.tail = result.catch(() => undefined);
    return result;
  }
}

/**
 * Locks in this process, one queue per key, first come first served. A waiter that gives up (after
 * `waitMs`) passes its turn on at once, so those behind it are not held up by it.
 */
export class KeyedLocks {
  private readonly tails = new Map<string, Promise<void>>();

  async acquire(key: string, waitMs = LOCK_WAIT_MS): Promise<() => void> {
    const before = this.tails.get(key);
    let free!: () => void;
    const mine = new Promise<void>((resolve) => (free = resolve));
    const tail = before === undefined ? mine : before.then(() => mine);
    this.tails.set(key, tail);
    const release = () => {
      free();
      if (this.tails.get(key) === tail) this.tails.delete(key);
    };
    // A free key is had at once, with no clock to wait on.
    if (before === undefined) return release;
    let timer: NodeJS.Timeout | undefined;
    const late = new Promise<'late'>((resolve) => {
      timer = setTimeout(() => resolve('late'), waitMs);
    });
    const outcome = await Promise.race([before.then(() => 'ours' as const), late]);
    clearTimeout(timer);
    if (outcome === 'late') {
      release();
      throw new GameBusy(`game ${key} stayed locked for ${waitMs} ms`);
    }
    return release;
  }
}

export function seatOf(game: Game, userId: number): Seat | undefined {
  return game.seats.find((s) => s.userId === userId);
}

/** A game as MemoryGameState keeps it: its JSON, and what its indexes are dropped by. */
interface KeptGame {
  json: string;
  phase: Game['phase'];
  userIds: number[];
  code: string;
  capacity: number;
  entryFee: number;
}

export class MemoryGameState implements GameStore {
  private readonly games = new Map<string, KeptGame>();
  private readonly places = new Map<number, string>();
  private readonly codes = new Map<string, string>();
  private readonly tables = new Map<string, Set<string>>();
  private readonly challenges = new Map<number, Challenge[]>();
  // A used call address is remembered a day, as in Redis: longer than any match, so the set stays bounded.
  private readonly usedAddresses = new ExpiringMap<true>(86_400_000, Date.now);
  private readonly locks = new KeyedLocks();

  async get(gameId: string): Promise<Game | undefined> {
    // A copy, as a shared store would give: a change counts only once it is saved.
    const kept = this.games.get(gameId);
    return kept === undefined ? undefined : (JSON.parse(kept.json) as Game);
  }

  async save(game: Game): Promise<void> {
    this.unindex(game.id);
    // Kept as JSON, as Redis keeps it: one text to write and one to read back, cheaper than copies.
    this.games.set(game.id, {
      json: JSON.stringify(game),
      phase: game.phase,
      userIds: game.seats.map((s) => s.userId),
      code: game.code,
      capacity: game.capacity,
      entryFee: game.entryFee,
    });
    for (const userId of placedIn(game)) this.places.set(userId, game.id);
    if (game.code !== '') this.codes.set(game.code, game.id);
    if (isOpenTable(game)) {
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
    for (const userId of game.userIds) if (this.places.get(userId) === gameId) this.places.delete(userId);
    if (game.code !== '' && this.codes.get(game.code) === gameId) this.codes.delete(game.code);
    const key = tableKey(game.capacity, game.entryFee);
    const open = this.tables.get(key);
    if (open?.delete(gameId) && open.size === 0) this.tables.delete(key);
  }

  async openTableId(capacity: number, entryFee: number): Promise<string | undefined> {
    const first = this.tables.get(tableKey(capacity, entryFee))?.values().next();
    return first === undefined || first.done ? undefined : first.value;
  }

  async roomIdByCode(code: string): Promise<string | undefined> {
    return this.codes.get(code);
  }

  async placeIdOf(userId: number): Promise<string | undefined> {
    return this.places.get(userId);
  }

  async matchIds(): Promise<string[]> {
    return [...this.games].filter(([, g]) => g.phase === 'match').map(([id]) => id);
  }

  async lock(gameId: string): Promise<Release> {
    const release = await this.locks.acquire(gameId);
    return async () => release();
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

  async callAddressUsed(address: string): Promise<boolean> {
    return this.usedAddresses.get(address) !== undefined;
  }

  async spendCallAddress(address: string): Promise<boolean> {
    if (this.usedAddresses.get(address) !== undefined) return false;
    this.usedAddresses.set(address, true);
    return true;
  }

  async close(): Promise<void> {}
}

function tableKey(capacity: number, entryFee: number): string {
  return `${capacity}:${entryFee}`;
}
