// What the game server's handlers share: the backend's context, the remembered games, the board,
// the timers, and the ways to reach players. Handlers return a refusal text when a request may not
// take effect; the dispatcher answers or drops it.
import type { ServerContext } from '../context.js';
import { avatarUrl } from '../api/records.js';
import { xpStanding } from '../rules/progress.js';
import type { Account } from '../store/Store.js';
import type { Board } from './board.js';
import type { Game, GameState, Player, Seat } from './state.js';

export type Refusal = string;

/** Who sent an event: always the bound player; the account is fresh when the event carried a session. */
export interface Caller {
  userId: number;
  account: Account | null;
}

/**
 * The game server's clocks: a table's close or start, a match's idle turn, a player's grace period.
 * A timer is only a key and a time; when it runs out, the game server handles the key (clocks.ts)
 * as it handles an event, from the state as it is then, in whichever process holds the timers.
 * Setting a key again replaces its time.
 */
export interface Timers {
  set(key: string, ms: number): void;
  clear(key: string): void;
}

export interface Hub {
  ctx: ServerContext;
  state: GameState;
  board: Board;
  timers: Timers;
  /** A success answer to every connection of the game's seated players. */
  toGame(gameId: string, event: string, result: object): void;
  /** A success answer to every connection of one player, and no one else. */
  toUser(userId: number, event: string, result: object): void;
  /** Subscribes the player's connections to the game's events, or unsubscribes them. */
  enter(userId: number, gameId: string): void;
  exit(userId: number, gameId: string): void;
  /** Whether the player has a connection signed in, to any process. */
  isConnected(userId: number): Promise<boolean>;
}

export function playerOf(ctx: ServerContext, account: Account): Player {
  return {
    userId: account.id,
    firstName: account.firstName || account.name,
    image: avatarUrl(ctx, account),
    xpLevel: String(xpStanding(account.xpPoints).level),
  };
}

/** A seat as the table and room panels list it. */
export function seatEntry(seat: Seat) {
  return {
    user_id: String(seat.userId),
    first_name: seat.firstName,
    xp_level: seat.xpLevel,
    user_image: seat.image,
    color_code: seat.colour,
  };
}

/** Whether the player holds a seat of the game (and has not left it) in that phase. */
export function ownGame(game: Game | undefined, userId: number, phase: Game['phase']): game is Game {
  return game !== undefined && game.phase === phase && game.seats.some((s) => s.userId === userId && s.state !== 'left');
}
