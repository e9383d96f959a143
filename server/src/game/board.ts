// The board the game plays on and the rules of a match on it, applied exactly as every device applies
// them: a token leaves spawn only on a six, walks the ring and turns into its own colour's home
// column, reaches its end square only by the exact roll, may not end on a square where two or more
// tokens of another colour stand unless the square is safe, and sends a lone rival off a square that
// is not safe back to that colour's first free spawn square. A six gives another roll once moved,
// the third six in a row is lost; a capture and a token reaching home (not the last one) give
// another roll and start the count of sixes again.
//
// The rules are pure functions on a position (every seat's tokens and the state of the turn), so the
// match record stays plain data and a table of positions tests them.
import { readFileSync } from 'node:fs';

export type Colour = 'R' | 'B' | 'G' | 'Y';
export const COLOURS: readonly Colour[] = ['R', 'B', 'G', 'Y'];

export type SeatState = 'playing' | 'finished' | 'left';

type NodeType = 'SPAWN' | 'NORMAL' | 'BRANCH' | 'HOME' | 'END';

interface BoardNode {
  name: string;
  type: NodeType;
  colour: Colour | 'NORMAL';
  next: string | null;
  branch: string | null;
  safe: boolean;
}

/** What it costs to leave a square: a token leaves spawn only on a six, and never leaves its end square. */
const MOVE_COST: Record<NodeType, number> = { SPAWN: 6, NORMAL: 1, BRANCH: 1, HOME: 1, END: 0 };

export class BoardError extends Error {}

export class Board {
  private constructor(
    private readonly nodes: Map<string, BoardNode>,
    private readonly spawns: Record<Colour, readonly string[]>,
  ) {}

  static load(file: string): Board {
    let parsed: unknown;
    try {
      parsed = JSON.parse(readFileSync(file, 'utf8'));
    } catch (err) {
      throw new BoardError(`cannot read the board ${file}: ${(err as Error).message}`);
    }
    return Board.fromJson(parsed, file);
  }

  static fromJson(parsed: unknown, source = 'the board'): Board {
    const list = (parsed as { nodes?: unknown } | null)?.nodes;
    if (!Array.isArray(list)) throw new BoardError(`${source} has no "nodes" list`);
    const nodes = new Map<string, BoardNode>();
    for (const raw of list as Record<string, unknown>[]) {
      const name = raw?.name;
      const type = raw?.type as NodeType;
      const colour = raw?.color as BoardNode['colour'];
      if (typeof name !== 'string' || name === '' || nodes.has(name)) {
        throw new BoardError(`${source}: a node without a unique name (${JSON.stringify(name)})`);
      }
      if (!(type in MOVE_COST)) throw new BoardError(`${source}: node ${name} has the unknown type ${JSON.stringify(type)}`);
      if (colour !== 'NORMAL' && !COLOURS.includes(colour as Colour)) {
        throw new BoardError(`${source}: node ${name} has the unknown colour ${JSON.stringify(colour)}`);
      }
      const next = typeof raw.next === 'string' ? raw.next : null;
      const branch = typeof raw.branch === 'string' ? raw.branch : null;
      nodes.set(name, { name, type, colour, next, branch, safe: raw.safe === true });
    }
    for (const node of nodes.values()) {
      for (const link of [node.next, node.branch]) {
        if (link !== null && !nodes.has(link)) throw new BoardError(`${source}: node ${node.name} links to the missing ${link}`);
      }
    }
    const starts = (parsed as { startNodes?: Record<string, unknown> }).startNodes;
    const spawns = {} as Record<Colour, readonly string[]>;
    for (const colour of COLOURS) {
      const names = starts?.[colour];
      const fit =
        Array.isArray(names) &&
        names.length === 4 &&
        names.every((n) => typeof n === 'string' && nodes.get(n)?.type === 'SPAWN' && nodes.get(n)?.colour === colour);
      if (!fit) throw new BoardError(`${source}: "startNodes" must name four spawn squares of colour ${colour}`);
      spawns[colour] = names as string[];
    }
    return new Board(nodes, spawns);
  }

  /** The spawn squares of a colour in token-ID order: where its tokens start. */
  spawnsOf(colour: Colour): readonly string[] {
    return this.spawns[colour];
  }

  isSafe(name: string): boolean {
    return this.nodes.get(name)?.safe === true;
  }

  isEnd(name: string): boolean {
    return this.nodes.get(name)?.type === 'END';
  }

  /**
   * The square a token of `colour` reaches from `origin` with `roll`, walking as every device does:
   * each square left costs its move cost, a token turns into its own colour's home column, and the
   * walk must use up the roll exactly. Null when the origin is not a square this colour's tokens can
   * stand on, or the roll takes the token nowhere. Other tokens are not looked at here.
   */
  destination(origin: string, roll: number, colour: Colour): string | null {
    const start = this.nodes.get(origin);
    if (start === undefined || !standsOn(start, colour) || roll < 1) return null;
    let node: BoardNode = start;
    let left = roll;
    for (;;) {
      left -= MOVE_COST[node.type];
      const nextName: string | null = node.type === 'BRANCH' && node.colour === colour ? node.branch : node.next;
      if (nextName === null || left < 0) return null;
      const next: BoardNode = this.nodes.get(nextName)!;
      if (left === 0) return next.name;
      node = next;
    }
  }
}

/** Ring squares are shared; spawn, home and end squares belong to one colour. */
function standsOn(node: BoardNode, colour: Colour): boolean {
  return node.type === 'NORMAL' || node.type === 'BRANCH' || node.colour === colour;
}

// ---- positions

/** A seat as the rules see it: its colour, whether it still plays, and the square of each token by token ID. */
export interface BoardSeat {
  colour: Colour;
  state: SeatState;
  tokens: string[];
}

/**
 * What the seat to play must do next: roll; move with `roll`; end its turn (its roll moves nothing,
 * it was the third six, or its move gives no further roll); or nothing, because the match is over.
 */
export type Due = 'roll' | 'move' | 'end' | 'over';

export interface Turn {
  /** Turn ID of the seat to play (seats are in turn order, turn ID = index + 1). */
  turnId: number;
  due: Due;
  /** The roll to move with while a move is due, else 0. */
  roll: number;
  /** That roll is a six (not the third): once moved, the seat rolls again. */
  again: boolean;
  /** Sixes in a row within this turn. */
  sixes: number;
}

export interface Position<S extends BoardSeat = BoardSeat> {
  seats: S[];
  turn: Turn;
}

type Refusal = string;

/** A token's way from one square to another. */
export interface Step {
  tokenId: number;
  from: string;
  to: string;
}

export interface MoveOutcome extends Step {
  /** The rival token sent back to spawn, if any. */
  captured: { turnId: number; tokenId: number; to: string } | null;
  /** The token reached its end square; `finished` when it was the seat's last. */
  home: boolean;
  finished: boolean;
}

export function startTokens(board: Board, colour: Colour): string[] {
  return [...board.spawnsOf(colour)];
}

export function firstTurn(): Turn {
  return { turnId: 1, due: 'roll', roll: 0, again: false, sixes: 0 };
}

/** Seats still playing: neither finished nor gone. */
function inPlay(seats: readonly BoardSeat[]): number {
  return seats.filter((s) => s.state === 'playing').length;
}

/** The match is over when at most one seat still plays. */
export function isOver(seats: readonly BoardSeat[]): boolean {
  return inPlay(seats) <= 1;
}

/** The tokens standing on a square, of seats still on the board (a departed seat's tokens are gone). */
function standing(seats: readonly BoardSeat[], square: string): { seat: number; tokenId: number }[] {
  const found: { seat: number; tokenId: number }[] = [];
  seats.forEach((s, seat) => {
    if (s.state !== 'left') s.tokens.forEach((at, tokenId) => at === square && found.push({ seat, tokenId }));
  });
  return found;
}

/** Whether a token of `colour` may end its move on the square: not onto two or more of another colour, unless safe. */
function mayLand(board: Board, seats: readonly BoardSeat[], square: string, colour: Colour): boolean {
  if (board.isSafe(square)) return true;
  const there = standing(seats, square);
  return there.length <= 1 || there.every((t) => seats[t.seat]!.colour === colour);
}

/** Every move the roll allows the seat, in token-ID order. */
export function legalMoves(board: Board, seats: readonly BoardSeat[], turnId: number, roll: number): Step[] {
  const seat = seats[turnId - 1];
  if (seat === undefined || seat.state === 'left') return [];
  const moves: Step[] = [];
  seat.tokens.forEach((from, tokenId) => {
    const to = board.destination(from, roll, seat.colour);
    if (to !== null && mayLand(board, seats, to, seat.colour)) moves.push({ tokenId, from, to });
  });
  return moves;
}

/** The next seat after `turnId` in turn order that still plays (itself when no other does). */
function nextTurnId(seats: readonly BoardSeat[], turnId: number): number {
  for (let step = 1; step <= seats.length; step++) {
    const candidate = ((turnId - 1 + step) % seats.length) + 1;
    if (seats[candidate - 1]!.state === 'playing') return candidate;
  }
  return turnId;
}

function turnOf(seats: readonly BoardSeat[], turnId: number): Turn {
  return { ...firstTurn(), turnId, due: isOver(seats) ? 'over' : 'roll' };
}

/** The seat to play rolls `value`. */
export function applyRoll<S extends BoardSeat>(board: Board, position: Position<S>, turnId: number, value: number): Position<S> | Refusal {
  const { seats, turn } = position;
  if (turnId !== turn.turnId) return "not this seat's turn";
  if (turn.due !== 'roll') return turn.due === 'over' ? 'the match is over' : 'no roll is due';
  const sixes = value === 6 ? turn.sixes + 1 : turn.sixes;
  const lost = sixes === 3;
  const movable = !lost && legalMoves(board, seats, turnId, value).length > 0;
  return {
    seats,
    turn: { turnId, due: movable ? 'move' : 'end', roll: movable ? value : 0, again: movable && value === 6, sixes },
  };
}

/** The seat to play moves its token `tokenId`, standing on `origin`, with its roll. */
export function applyMove<S extends BoardSeat>(
  board: Board,
  position: Position<S>,
  turnId: number,
  tokenId: number,
  origin: string,
  roll: number,
): { position: Position<S>; move: MoveOutcome } | Refusal {
  const { seats, turn } = position;
  if (turnId !== turn.turnId) return "not this seat's turn";
  if (turn.due !== 'move') return 'no roll to move with';
  if (roll !== turn.roll) return `the roll is ${turn.roll}, not ${roll}`;
  const seat = seats[turnId - 1]!;
  if (seat.tokens[tokenId] !== origin) return `token ${tokenId} stands on ${seat.tokens[tokenId]}, not ${origin}`;
  const step = legalMoves(board, seats, turnId, roll).find((m) => m.tokenId === tokenId);
  if (step === undefined) return `token ${tokenId} cannot move ${roll} from ${origin}`;

  const moved = seats.map((s) => ({ ...s, tokens: [...s.tokens] }));
  const mover = moved[turnId - 1]!;
  let captured: MoveOutcome['captured'] = null;
  const there = standing(moved, step.to);
  if (!board.isSafe(step.to) && there.length === 1 && moved[there[0]!.seat]!.colour !== mover.colour) {
    const victim = moved[there[0]!.seat]!;
    const spawn = board.spawnsOf(victim.colour).find((square) => !victim.tokens.includes(square))!;
    victim.tokens[there[0]!.tokenId] = spawn;
    captured = { turnId: there[0]!.seat + 1, tokenId: there[0]!.tokenId, to: spawn };
  }
  mover.tokens[tokenId] = step.to;
  const home = board.isEnd(step.to);
  const finished = home && mover.tokens.every((square) => board.isEnd(square));
  if (finished) mover.state = 'finished';

  // A capture and a token home (not the last) give another roll with the count of sixes started
  // again; a six gives one too; anything else ends the turn.
  const bonus = captured !== null || (home && !finished);
  let next: Turn;
  if (isOver(moved)) next = { ...turn, due: 'over', roll: 0 };
  else if (bonus) next = { ...turn, due: 'roll', roll: 0, again: false, sixes: 0 };
  else if (turn.again) next = { ...turn, due: 'roll', roll: 0, again: false };
  else next = { ...turn, due: 'end', roll: 0, again: false };
  return { position: { seats: moved, turn: next }, move: { ...step, captured, home, finished } };
}

/** The seat to play ends its turn; the next seat still playing rolls. */
export function applyEndTurn<S extends BoardSeat>(position: Position<S>, turnId: number): Position<S> | Refusal {
  const { seats, turn } = position;
  if (turnId !== turn.turnId) return "not this seat's turn";
  if (turn.due !== 'end') return turn.due === 'over' ? 'the match is over' : `the turn goes on: a ${turn.due} is due`;
  return { seats, turn: turnOf(seats, nextTurnId(seats, turnId)) };
}

/** A seat leaves the match: its tokens leave the board, and its turn passes on if it was playing. */
export function applyLeave<S extends BoardSeat>(position: Position<S>, turnId: number): Position<S> {
  const seats = position.seats.map((s, i) => (i === turnId - 1 ? { ...s, state: 'left' as const } : s));
  if (position.turn.turnId === turnId) return { seats, turn: turnOf(seats, nextTurnId(seats, turnId)) };
  return { seats, turn: isOver(seats) ? { ...position.turn, due: 'over', roll: 0 } : position.turn };
}
