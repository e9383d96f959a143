// The board as a test device keeps it: the rules written out again from the game's description,
// independently of the server's rules module, and applied to the events a device receives (the
// rolls, moves, ends of turn and leaves relayed to it). Tests compare it with the board the server
// sends ("res_board_state") after every step, so a fault on either side shows as a difference.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { packageRoot } from '../src/settings.js';

interface Square {
  type: string;
  colour: string;
  next: string | null;
  branch: string | null;
  safe: boolean;
}

const BOARD = JSON.parse(readFileSync(path.join(packageRoot(), '..', 'resources', 'board.json'), 'utf8')) as {
  startNodes: Record<string, string[]>;
  nodes: { name: string; type: string; color: string; next?: string; branch?: string; safe?: boolean }[];
};
const SQUARES = new Map<string, Square>(
  BOARD.nodes.map((n) => [
    n.name,
    { type: n.type, colour: n.color, next: n.next ?? null, branch: n.branch ?? null, safe: n.safe === true },
  ]),
);

/** Where a roll takes a token of `colour`: out of spawn only with a six, onto the next square; else square by square, into its own home column; nowhere past the end. */
export function landing(from: string, colour: string, dice: number): string | null {
  const start = SQUARES.get(from)!;
  if (start.type === 'SPAWN') return dice === 6 ? start.next : null;
  let at: string | null = from;
  for (let i = 0; i < dice && at !== null; i++) {
    const square: Square = SQUARES.get(at)!;
    at = square.type === 'BRANCH' && square.colour === colour ? square.branch : square.next;
  }
  return at;
}

export interface ModelSeat {
  turnId: number;
  userId: string;
  colour: string;
  tokens: string[];
  finished: boolean;
  left: boolean;
}

/** One device's board and turn, changed only by the events it receives. */
export class BoardModel {
  seats: ModelSeat[];
  turnId = 1;
  /** "roll", "move", "end" or "over". */
  due = 'roll';
  roll = 0;
  rolls = 0;
  private sixes = 0;
  /** The roll being played is a six that gives another. */
  private six = false;
  finishOrder: number[] = [];
  leaveOrder: number[] = [];

  /** From "res_game_start": every seat in turn order, tokens on their spawn squares. */
  constructor(start: any) {
    this.seats = start.result.game_players.map((p: any) => ({
      turnId: Number(p.turn_id),
      userId: p.player_id,
      colour: p.color_code,
      tokens: [...BOARD.startNodes[p.color_code]!],
      finished: false,
      left: false,
    }));
  }

  seatOf(turnId: number): ModelSeat {
    return this.seats.find((s) => s.turnId === turnId)!;
  }

  private tokensOn(square: string): { seat: ModelSeat; token: number }[] {
    return this.seats.flatMap((seat) =>
      seat.left ? [] : seat.tokens.flatMap((at, token) => (at === square ? [{ seat, token }] : [])),
    );
  }

  /** Tokens of the seat to play that the roll can move. */
  movable(value: number): number[] {
    const seat = this.seatOf(this.turnId);
    return seat.tokens.flatMap((from, token) => {
      const to = landing(from, seat.colour, value);
      if (to === null) return [];
      const there = this.tokensOn(to);
      const blocked = !SQUARES.get(to)!.safe && there.length >= 2 && there.some((t) => t.seat.colour !== seat.colour);
      return blocked ? [] : [token];
    });
  }

  rolled(turnId: number, value: number): void {
    if (turnId !== this.turnId || this.due !== 'roll') throw new Error(`a roll by seat ${turnId} the model did not expect`);
    this.rolls += 1;
    if (value === 6) this.sixes += 1;
    this.six = value === 6 && this.sixes < 3;
    const canMove = this.sixes < 3 && this.movable(value).length > 0;
    this.due = canMove ? 'move' : 'end';
    this.roll = canMove ? value : 0;
  }

  moved(turnId: number, token: number, origin: string, value: number): void {
    const seat = this.seatOf(turnId);
    if (turnId !== this.turnId || this.due !== 'move' || value !== this.roll || seat.tokens[token] !== origin) {
      throw new Error(`a move by seat ${turnId} the model did not expect`);
    }
    const to = landing(origin, seat.colour, value)!;
    const there = this.tokensOn(to);
    const capture = !SQUARES.get(to)!.safe && there.length === 1 && there[0]!.seat.colour !== seat.colour;
    if (capture) {
      const victim = there[0]!.seat;
      victim.tokens[there[0]!.token] = BOARD.startNodes[victim.colour]!.find((s) => !victim.tokens.includes(s))!;
    }
    seat.tokens[token] = to;
    const home = SQUARES.get(to)!.type === 'END';
    const done = seat.tokens.every((at) => SQUARES.get(at)!.type === 'END');
    if (done) {
      seat.finished = true;
      this.finishOrder.push(turnId);
    }
    this.roll = 0;
    if (this.stillPlaying().length <= 1) this.due = 'over';
    else if (capture || (home && !done)) {
      this.sixes = 0;
      this.due = 'roll';
    } else this.due = this.six ? 'roll' : 'end';
  }

  endedTurn(turnId: number): void {
    if (turnId !== this.turnId || this.due !== 'end') throw new Error(`an end of turn by seat ${turnId} the model did not expect`);
    this.passTurn();
  }

  leftMatch(turnId: number): void {
    this.seatOf(turnId).left = true;
    this.leaveOrder.push(turnId);
    if (turnId === this.turnId) this.passTurn();
    else if (this.stillPlaying().length <= 1) this.due = 'over';
  }

  private stillPlaying(): ModelSeat[] {
    return this.seats.filter((s) => !s.finished && !s.left);
  }

  private passTurn(): void {
    const count = this.seats.length;
    let next = this.turnId;
    do next = (next % count) + 1;
    while (next !== this.turnId && (this.seatOf(next).finished || this.seatOf(next).left));
    this.turnId = next;
    this.sixes = 0;
    this.six = false;
    this.roll = 0;
    this.due = this.stillPlaying().length <= 1 ? 'over' : 'roll';
  }

  /** The board in the shape of "res_board_state"'s result, for comparing. */
  view(gameId: string) {
    return {
      game_id: gameId,
      turn_id: String(this.turnId),
      roll_due: this.due === 'roll' ? '1' : '0',
      dice_value: this.due === 'move' ? String(this.roll) : '',
      roll_index: String(this.rolls),
      sixes: String(this.sixes),
      tokens: this.seats
        .filter((s) => !s.left)
        .flatMap((s) =>
          s.tokens.map((node, token) => ({ turn_id: String(s.turnId), color_code: s.colour, token_id: String(token), node })),
        ),
      finished: this.finishOrder.map(String),
      left: this.leaveOrder.map(String),
    };
  }

  /** Takes over the board the server sent, as a device out of step does. */
  adopt(state: any): void {
    for (const seat of this.seats) {
      const placed = state.tokens.filter((t: any) => t.turn_id === String(seat.turnId));
      seat.left = state.left.includes(String(seat.turnId));
      seat.finished = state.finished.includes(String(seat.turnId));
      if (!seat.left) seat.tokens = placed.map((t: any) => t.node);
    }
    this.finishOrder = state.finished.map(Number);
    this.leaveOrder = state.left.map(Number);
    this.turnId = Number(state.turn_id);
    this.rolls = Number(state.roll_index);
    this.roll = state.dice_value === '' ? 0 : Number(state.dice_value);
    this.sixes = Number(state.sixes);
    this.six = this.roll === 6;
    this.due = state.roll_due === '1' ? 'roll' : this.roll > 0 ? 'move' : this.stillPlaying().length <= 1 ? 'over' : 'end';
  }
}
