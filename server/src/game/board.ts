// The board the game plays on, as far as the game server needs it: which squares exist, how they
// link, and where a roll takes a token. The server uses it to check that a reported move can happen
// at all and to notice when a player's fourth token reaches home, which takes that seat out of the
// turn order on every device; it does not follow where each token stands.
import { readFileSync } from 'node:fs';

export type Colour = 'R' | 'B' | 'G' | 'Y';
export const COLOURS: readonly Colour[] = ['R', 'B', 'G', 'Y'];

type NodeType = 'SPAWN' | 'NORMAL' | 'BRANCH' | 'HOME' | 'END';

interface BoardNode {
  name: string;
  type: NodeType;
  colour: Colour | 'NORMAL';
  next: string | null;
  branch: string | null;
}

/** What it costs to leave a square: a token leaves spawn only on a six, and never leaves its end square. */
const MOVE_COST: Record<NodeType, number> = { SPAWN: 6, NORMAL: 1, BRANCH: 1, HOME: 1, END: 0 };

export class BoardError extends Error {}

export class Board {
  private constructor(private readonly nodes: Map<string, BoardNode>) {}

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
      nodes.set(name, { name, type, colour, next, branch });
    }
    for (const node of nodes.values()) {
      for (const link of [node.next, node.branch]) {
        if (link !== null && !nodes.has(link)) throw new BoardError(`${source}: node ${node.name} links to the missing ${link}`);
      }
    }
    return new Board(nodes);
  }

  /**
   * The square a token of `colour` reaches from `origin` with `roll`, walking as every device replays
   * a move: each square left costs its move cost, a token turns into its own colour's home column,
   * and the walk must use up the roll exactly. Null when the origin is not a square this colour's
   * tokens can stand on, or the roll takes the token nowhere.
   */
  destination(origin: string, roll: number, colour: Colour): { name: string; isEnd: boolean } | null {
    const start = this.nodes.get(origin);
    if (start === undefined || !standsOn(start, colour)) return null;
    let node: BoardNode = start;
    let left = roll;
    for (;;) {
      left -= MOVE_COST[node.type];
      const nextName: string | null = node.type === 'BRANCH' && node.colour === colour ? node.branch : node.next;
      if (nextName === null || left < 0) return null;
      const next: BoardNode = this.nodes.get(nextName)!;
      if (left === 0) return { name: next.name, isEnd: next.type === 'END' };
      node = next;
    }
  }
}

/** Ring squares are shared; spawn, home and end squares belong to one colour. */
function standsOn(node: BoardNode, colour: Colour): boolean {
  return node.type === 'NORMAL' || node.type === 'BRANCH' || node.colour === colour;
}
