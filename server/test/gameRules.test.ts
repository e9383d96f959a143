// The rules the game server applies without a connection: where a roll takes a token, who sits
// where and plays when, and how the store holds and pays out a match's fees.
import assert from 'node:assert/strict';
import { createHash, createHmac } from 'node:crypto';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';
import Database from 'better-sqlite3';
import {
  Board,
  type Colour,
  type MoveOutcome,
  type Position,
  type SeatState,
  type Turn,
  applyEndTurn,
  applyLeave,
  applyMove,
  applyRoll,
  firstTurn,
  legalMoves,
} from '../src/game/board.js';
import { ROOM_CODE_ALPHABET, chooseColour, newRoomCode, normaliseRoomCode, turnOrder } from '../src/game/seating.js';
import { commitmentOf, contributionText, derivedRoll, newDice, nextRoll } from '../src/game/dice.js';
import { loadSettings, packageRoot } from '../src/settings.js';
import { SqliteStore } from '../src/store/SqliteStore.js';
import { PgStore } from '../src/store/PgStore.js';
import type { DiceAudit, Store } from '../src/store/Store.js';
import { freshDatabase, sharedEngines } from './helpers.js';

describe('the board', () => {
  const board = Board.load(loadSettings({ QUILLOP_DEVELOPMENT_KEYS: '1' }).boardFile);
  const cases: [string, string, number, Colour, string | null][] = [
    ['a six takes a token out of spawn onto its entry square', 'SpawnB2', 6, 'B', 'Ring13'],
    ['anything but a six leaves it there', 'SpawnB2', 5, 'B', null],
    ['along the ring', 'Ring00', 5, 'R', 'Ring05'],
    ['round the end of the ring', 'Ring49', 4, 'B', 'Ring01'],
    ['red turns into its home column', 'Ring49', 3, 'R', 'HomeR2'],
    ["another colour passes red's turn", 'Ring49', 3, 'Y', 'Ring00'],
    ['the exact roll reaches the end square', 'HomeR3', 3, 'R', 'EndR'],
    ['a larger one goes nowhere', 'HomeR3', 4, 'R', null],
    ['a token on its end square never moves', 'EndR', 1, 'R', null],
    ["no token stands in another colour's spawn", 'SpawnG0', 6, 'R', null],
    ["or in another colour's home column", 'HomeG1', 1, 'R', null],
    ['a square that does not exist', 'Ring52', 1, 'R', null],
  ];
  for (const [what, origin, roll, colour, expected] of cases) {
    test(what, () => {
      assert.equal(board.destination(origin, roll, colour), expected);
    });
  }

  test('a board that links to a missing square, or lacks the spawn squares of a colour, is refused with the reason', () => {
    assert.throws(
      () => Board.fromJson({ nodes: [{ name: 'A', type: 'NORMAL', color: 'NORMAL', next: 'B' }] }),
      /node A links to the missing B/,
    );
    assert.throws(() => Board.fromJson({ nodes: [{ name: 'A', type: 'NORMAL', color: 'NORMAL' }] }), /four spawn squares of colour R/);
  });
});

describe('the rules of a turn', () => {
  const board = Board.load(loadSettings({ QUILLOP_DEVELOPMENT_KEYS: '1' }).boardFile);
  const spawn = (c: Colour) => [0, 1, 2, 3].map((i) => `Spawn${c}${i}`);
  type Seats = Partial<Record<Colour, string[]>>;
  /** Seats in turn order as listed (all playing unless named), and the turn: seat 1 to roll unless given. */
  const at = (seats: Seats, turn: Partial<Turn> = {}, states: Partial<Record<Colour, SeatState>> = {}): Position => ({
    seats: Object.entries(seats).map(([colour, tokens]) => ({
      colour: colour as Colour,
      tokens,
      state: states[colour as Colour] ?? 'playing',
    })),
    turn: { ...firstTurn(), ...turn },
  });
  type Action = { roll: number } | { move: [tokenId: number, origin: string, roll: number] } | 'end' | { leave: number };
  type Expected =
    | 'refused'
    | { turn?: Partial<Turn>; tokens?: Seats; states?: Partial<Record<Colour, SeatState>>; captured?: MoveOutcome['captured'] };
  const move = (roll: number) => ({ due: 'move' as const, roll, again: roll === 6 });

  const cases: [string, Position, Action[], Expected][] = [
    ['with every token in spawn a five moves nothing: the turn must end', at({ R: spawn('R'), B: spawn('B') }), [{ roll: 5 }], { turn: { due: 'end', roll: 0, sixes: 0 } }],
    ['a six can take a token out: a move is due, and another roll after it', at({ R: spawn('R'), B: spawn('B') }), [{ roll: 6 }], { turn: { due: 'move', roll: 6, again: true, sixes: 1 } }],
    ['the third six in a row is lost', at({ R: ['Ring05', ...spawn('R').slice(1)], B: spawn('B') }, { sixes: 2 }), [{ roll: 6 }], { turn: { due: 'end', roll: 0, again: false, sixes: 3 } }],
    ['a six that moves nothing ends the turn too', at({ R: ['HomeR1', 'EndR', 'EndR', 'EndR'], B: spawn('B') }), [{ roll: 6 }], { turn: { due: 'end', sixes: 1 } }],
    ['no second roll before the first is moved', at({ R: ['Ring05', ...spawn('R').slice(1)], B: spawn('B') }, move(4)), [{ roll: 3 }], 'refused'],
    ['no roll once the move gave none', at({ R: ['Ring05', ...spawn('R').slice(1)], B: spawn('B') }, { due: 'end' }), [{ roll: 3 }], 'refused'],
    ['a token in spawn does not move on a five', at({ R: ['SpawnR0', 'Ring05', 'SpawnR2', 'SpawnR3'], B: spawn('B') }, move(5)), [{ move: [0, 'SpawnR0', 5] }], 'refused'],
    ['a six takes it onto its entry square and gives another roll', at({ R: spawn('R'), B: spawn('B') }, { ...move(6), sixes: 1 }), [{ move: [0, 'SpawnR0', 6] }], { tokens: { R: ['Ring00', 'SpawnR1', 'SpawnR2', 'SpawnR3'] }, turn: { due: 'roll', sixes: 1 } }],
    ['a roll past the end square is no move', at({ R: ['HomeR3', 'Ring05', 'SpawnR2', 'SpawnR3'], B: spawn('B') }, move(4)), [{ move: [0, 'HomeR3', 4] }], 'refused'],
    ['the exact roll reaches it: another roll, with the sixes counted afresh', at({ R: ['HomeR3', 'Ring05', 'SpawnR2', 'SpawnR3'], B: spawn('B') }, { ...move(3), sixes: 1 }), [{ move: [0, 'HomeR3', 3] }], { tokens: { R: ['EndR', 'Ring05', 'SpawnR2', 'SpawnR3'] }, turn: { due: 'roll', sixes: 0 } }],
    ['not onto two tokens of another colour', at({ R: ['Ring19', ...spawn('R').slice(1)], B: ['Ring24', 'Ring24', 'SpawnB2', 'SpawnB3'] }, move(5)), [{ move: [0, 'Ring19', 5] }], 'refused'],
    ['but over them', at({ R: ['Ring19', ...spawn('R').slice(1)], B: ['Ring24', 'Ring24', 'SpawnB2', 'SpawnB3'] }, move(6)), [{ move: [0, 'Ring19', 6] }], { tokens: { R: ['Ring25', ...spawn('R').slice(1)] }, turn: { due: 'roll' } }],
    ['on a safe square two of a colour bar no one, and no one is captured', at({ R: ['Ring21', ...spawn('R').slice(1)], B: ['Ring26', 'Ring26', 'SpawnB2', 'SpawnB3'] }, move(5)), [{ move: [0, 'Ring21', 5] }], { tokens: { R: ['Ring26', ...spawn('R').slice(1)], B: ['Ring26', 'Ring26', 'SpawnB2', 'SpawnB3'] }, turn: { due: 'end' } }],
    ['a lone rival goes back to its first free spawn square, and the capture gives another roll', at({ R: ['Ring19', ...spawn('R').slice(1)], B: ['SpawnB0', 'Ring24', 'SpawnB2', 'Ring40'] }, { ...move(5), sixes: 2 }), [{ move: [0, 'Ring19', 5] }], { tokens: { R: ['Ring24', ...spawn('R').slice(1)], B: ['SpawnB0', 'SpawnB1', 'SpawnB2', 'Ring40'] }, captured: { turnId: 2, tokenId: 1, to: 'SpawnB1' }, turn: { due: 'roll', sixes: 0 } }],
    ['a lone rival on a safe square stays', at({ R: ['Ring21', ...spawn('R').slice(1)], B: ['Ring26', ...spawn('B').slice(1)] }, move(5)), [{ move: [0, 'Ring21', 5] }], { tokens: { B: ['Ring26', ...spawn('B').slice(1)] }, captured: null, turn: { due: 'end' } }],
    ['a token may end on its own colour', at({ R: ['Ring05', 'Ring10', 'SpawnR2', 'SpawnR3'], B: spawn('B') }, move(5)), [{ move: [0, 'Ring05', 5] }], { tokens: { R: ['Ring10', 'Ring10', 'SpawnR2', 'SpawnR3'] }, turn: { due: 'end' } }],
    ['a token that stands elsewhere than the device says', at({ R: ['Ring05', ...spawn('R').slice(1)], B: spawn('B') }, move(5)), [{ move: [0, 'Ring06', 5] }], 'refused'],
    ["another seat's token", at({ R: ['Ring05', ...spawn('R').slice(1)], B: ['Ring30', ...spawn('B').slice(1)] }, move(5)), [{ move: [0, 'Ring30', 5] }], 'refused'],
    ['a value other than the roll', at({ R: ['Ring05', ...spawn('R').slice(1)], B: spawn('B') }, move(5)), [{ move: [0, 'Ring05', 4] }], 'refused'],
    ['the last token home on a six: the seat is finished, rolls once more, moves nothing and ends its turn', at({ R: ['Ring50', 'EndR', 'EndR', 'EndR'], B: spawn('B'), Y: spawn('Y') }, { ...move(6), sixes: 1 }), [{ move: [0, 'Ring50', 6] }, { roll: 6 }], { states: { R: 'finished' }, turn: { due: 'end', sixes: 2 } }],
    ['the last token home on another roll ends the turn', at({ R: ['HomeR5', 'EndR', 'EndR', 'EndR'], B: spawn('B'), Y: spawn('Y') }, move(1)), [{ move: [0, 'HomeR5', 1] }], { states: { R: 'finished' }, turn: { due: 'end' } }],
    ['with two seats that decides the match', at({ R: ['HomeR5', 'EndR', 'EndR', 'EndR'], B: spawn('B') }, move(1)), [{ move: [0, 'HomeR5', 1] }], { states: { R: 'finished' }, turn: { due: 'over' } }],
    ['nothing is played after that', at({ R: ['HomeR5', 'EndR', 'EndR', 'EndR'], B: spawn('B') }, move(1)), [{ move: [0, 'HomeR5', 1] }, 'end'], 'refused'],
    ['the end of a turn passes it to the next seat still playing', at({ R: spawn('R'), B: Array(4).fill('EndB'), Y: spawn('Y'), G: spawn('G') }, { due: 'end', sixes: 2 }, { B: 'finished', Y: 'left' }), ['end'], { turn: { turnId: 4, due: 'roll', sixes: 0 } }],
    ['no end of a turn while a move is due', at({ R: ['Ring05', ...spawn('R').slice(1)], B: spawn('B') }, move(5)), ['end'], 'refused'],
    ['a seat leaving in its own turn passes it on', at({ R: ['Ring05', ...spawn('R').slice(1)], B: spawn('B'), Y: spawn('Y') }, move(5)), [{ leave: 1 }], { states: { R: 'left' }, turn: { turnId: 2, due: 'roll' } }],
    ["a departed seat's tokens leave the board: its block bars no one", at({ R: ['Ring19', ...spawn('R').slice(1)], B: ['Ring24', 'Ring24', 'SpawnB2', 'SpawnB3'], Y: spawn('Y') }, move(5)), [{ leave: 2 }, { move: [0, 'Ring19', 5] }], { tokens: { R: ['Ring24', ...spawn('R').slice(1)] }, captured: null, turn: { turnId: 1, due: 'end' } }],
    ['a leave that leaves one seat playing decides the match', at({ R: ['Ring05', ...spawn('R').slice(1)], B: spawn('B') }, move(5)), [{ leave: 2 }], { turn: { turnId: 1, due: 'over' } }],
  ];

  for (const [what, start, actions, expected] of cases) {
    test(what, () => {
      const before = structuredClone(start);
      let position: Position = start;
      let outcome: MoveOutcome | null = null;
      let refusal: string | null = null;
      for (const action of actions) {
        const { turnId } = position.turn;
        const after =
          action === 'end'
            ? applyEndTurn(position, turnId)
            : 'roll' in action
              ? applyRoll(board, position, turnId, action.roll)
              : 'leave' in action
                ? applyLeave(position, action.leave)
                : applyMove(board, position, turnId, ...action.move);
        if (typeof after === 'string') {
          refusal = after;
          break;
        }
        if ('move' in after) [position, outcome] = [after.position, after.move];
        else position = after;
      }
      assert.deepEqual(start, before, 'the rules change no position in place');
      if (expected === 'refused') {
        assert.notEqual(refusal, null, 'refused');
        return;
      }
      assert.equal(refusal, null);
      assert.deepEqual(position.turn, { ...start.turn, roll: 0, again: false, ...expected.turn });
      const byColour = (c: string) => position.seats.find((s) => s.colour === c)!;
      for (const [c, tokens] of Object.entries(expected.tokens ?? {})) assert.deepEqual(byColour(c).tokens, tokens, c);
      for (const [c, state] of Object.entries(expected.states ?? {})) assert.equal(byColour(c).state, state, c);
      if (expected.captured !== undefined) assert.deepEqual(outcome?.captured, expected.captured);
    });
  }

  test('every legal move is found, in token order', () => {
    const position = at({ R: ['SpawnR0', 'Ring19', 'HomeR3', 'Ring46'], B: ['Ring25', 'Ring25', ...spawn('B').slice(2)] });
    assert.deepEqual(legalMoves(board, position.seats, 1, 6), [
      { tokenId: 0, from: 'SpawnR0', to: 'Ring00' },
      { tokenId: 3, from: 'Ring46', to: 'HomeR2' },
    ]);
  });
});

describe('the dice', () => {
  test("the worked example of the README is what the derivation gives", () => {
    const readme = readFileSync(path.join(packageRoot(), 'README.md'), 'utf8');
    const line = (label: string) => new RegExp(`^${label}\\s+(\\S+)$`, 'm').exec(readme)![1]!;
    const seed = line('seed');
    const contributions = [1, 2].map((turnId) => ({ turnId, userId: 0, entropy: line(`turn ${turnId}`) }));
    assert.equal(commitmentOf(seed), line('commit'));
    assert.equal(contributionText([...contributions].reverse()), line('M'));
    const rolls = [...readme.matchAll(/^roll (\d+)\s+H = ([0-9a-f]{64}) .* = (\d)$/gm)];
    assert.ok(rolls.length >= 4, 'the example shows rolls');
    for (const [, n, h, value] of rolls) {
      const key = Buffer.from(seed, 'hex');
      assert.equal(createHmac('sha256', key).update(`${line('M')}:${n}`).digest('hex'), h, `H of roll ${n}`);
      assert.equal(derivedRoll(seed, contributions, Number(n)), Number(value), `roll ${n}`);
    }
  });

  test('10,000 rolls from a fixed seed are uniform (chi-square, five degrees of freedom)', () => {
    const dice = { ...newDice(), seed: createHash('sha256').update('a fixed seed').digest('hex') };
    dice.entropy = [{ turnId: 1, userId: 7, entropy: '00112233445566778899aabbccddeeff' }];
    const counts = [0, 0, 0, 0, 0, 0];
    for (let i = 0; i < 10_000; i++) {
      const { value, forced } = nextRoll(dice, []);
      assert.equal(forced, false);
      counts[value - 1]! += 1;
      dice.rolls.push([1, value]);
    }
    const expected = 10_000 / 6;
    const chiSquare = counts.reduce((sum, c) => sum + (c - expected) ** 2 / expected, 0);
    // 20.52 is exceeded by chance once in a thousand seeds.
    assert.ok(chiSquare < 20.52, `chi-square ${chiSquare.toFixed(2)} for ${counts}`);
  });

  test('forced dice come first, in order, and the derivation follows', () => {
    const dice = newDice();
    const drawn = [1, 2, 3].map(() => {
      const roll = nextRoll(dice, [6, 1]);
      dice.rolls.push([1, roll.value]);
      return roll;
    });
    assert.deepEqual(drawn.slice(0, 2), [
      { value: 6, forced: true },
      { value: 1, forced: true },
    ]);
    assert.deepEqual(drawn[2], { value: derivedRoll(dice.seed, [], 3), forced: false });
  });
});

describe('seats', () => {
  test('a colour asked for is given when free, else the one facing it, else the next around the board', () => {
    const cases: [Colour, Colour[], Colour | null][] = [
      ['B', [], 'B'],
      ['R', ['R'], 'Y'],
      ['B', ['B'], 'G'],
      ['R', ['R', 'Y'], 'B'],
      ['Y', ['Y', 'R', 'G'], 'B'],
      ['G', ['R', 'B', 'Y', 'G'], null],
    ];
    for (const [wanted, taken, expected] of cases) assert.equal(chooseColour(wanted, taken), expected, `${wanted} with ${taken}`);
  });

  test('turns ascend from the first seat in the order red, blue, yellow, green', () => {
    const cases: [Colour[], Colour[]][] = [
      [
        ['R', 'Y'],
        ['R', 'Y'],
      ],
      [
        ['Y', 'R'],
        ['Y', 'R'],
      ],
      [
        ['G', 'R', 'B', 'Y'],
        ['G', 'R', 'B', 'Y'],
      ],
      [
        ['B', 'R', 'G', 'Y'],
        ['B', 'Y', 'G', 'R'],
      ],
      [
        ['Y', 'B', 'R'],
        ['Y', 'R', 'B'],
      ],
    ];
    for (const [joined, expected] of cases) {
      assert.deepEqual(
        turnOrder(joined).map((i) => joined[i]),
        expected,
        `joined as ${joined}`,
      );
    }
  });

  test('room codes are six characters that cannot be misread, and typing is forgiving', () => {
    assert.doesNotMatch(ROOM_CODE_ALPHABET, /[01OIL]/);
    const codes = new Set(Array.from({ length: 2000 }, newRoomCode));
    for (const code of codes) assert.match(code, new RegExp(`^[${ROOM_CODE_ALPHABET}]{6}$`));
    assert.ok(codes.size > 1990, 'codes repeat far too often');
    assert.equal(normaliseRoomCode('  ab3xyz '), 'AB3XYZ');
  });
});

// On SQLite, and on PostgreSQL in the cluster pass.
describe("the store and a match's fees", () => {
  const onPostgres = sharedEngines.postgres !== null;
  /** A fresh store, and `reopen` for another connection to the same database (as a second process has). */
  const withStore = async (body: (store: Store, file: string, reopen: () => Promise<Store>) => Promise<void>) => {
    const dir = mkdtempSync(path.join(tmpdir(), 'quillop-store-'));
    const file = path.join(dir, 'q.sqlite');
    const url = onPostgres ? await freshDatabase(sharedEngines.postgres!) : '';
    const reopen = async () => (onPostgres ? PgStore.open(url) : new SqliteStore(file));
    const store = await reopen();
    try {
      await body(store, file, reopen);
    } finally {
      await store.close();
      rmSync(dir, { recursive: true, force: true });
    }
  };
  const account = async (store: Store, name: string, coins: number) => {
    const made = await store.createAccount(
      {
        kind: 'guest',
        email: null,
        passwordHash: null,
        name,
        firstName: name,
        lastName: '',
        avatarKey: name.padEnd(32, '0'),
        startingCoins: coins,
      },
      0,
    );
    assert.ok(made.ok);
    return made.account.id;
  };
  const coins = async (store: Store, id: number) => (await store.getAccount(id))!.coins;
  const NO_DICE: DiceAudit = { commitment: '0'.repeat(64), seed: '1'.repeat(64), contributions: [], rolls: [] };

  test('fees are taken from every seat or from none', async () => {
    await withStore(async (store) => {
      const [a, b] = [await account(store, 'a', 100), await account(store, 'b', 99)];
      assert.deepEqual(await store.openMatch('m1', 100, [a, b], 1), { ok: false, short: [b] });
      assert.deepEqual([await coins(store, a), await coins(store, b)], [100, 99]);
      const opened = await store.openMatch('m2', 99, [a, b], 1);
      assert.ok(opened.ok);
      assert.deepEqual(
        [...opened.balances],
        [
          [a, 1],
          [b, 0],
        ],
      );
    });
  });

  test('a match is settled once: a second settlement pays and records nothing', async () => {
    await withStore(async (store) => {
      const [a, b] = [await account(store, 'a', 500), await account(store, 'b', 500)];
      await store.openMatch('m', 200, [a, b], 1);
      const seats = [
        { accountId: a, won: true, xp: 50, coins: 400 },
        { accountId: b, won: false, xp: 10, coins: 0 },
      ];
      const dice: DiceAudit = {
        commitment: 'c'.repeat(64),
        seed: 'a'.repeat(64),
        contributions: [{ turnId: 2, accountId: b, entropy: 'e'.repeat(32) }],
        rolls: [
          { index: 1, turnId: 1, accountId: a, value: 6, forced: true },
          { index: 2, turnId: 1, accountId: a, value: 2, forced: false },
        ],
      };
      assert.deepEqual(
        [...(await store.settleMatch('m', seats, dice, 2))!],
        [
          [a, 700],
          [b, 300],
        ],
      );
      assert.equal(await store.settleMatch('m', seats, { ...dice, seed: 'b'.repeat(64) }, 3), null);
      assert.equal(await store.settleMatch('never-opened', seats, dice, 3), null);
      assert.deepEqual(await store.diceAudit('m'), dice, 'the dice as settled, once');
      assert.equal(await store.diceAudit('never-opened'), null);
      const [ra, rb] = [(await store.getAccount(a))!, (await store.getAccount(b))!];
      assert.deepEqual([ra.coins, ra.onlineWins, ra.xpPoints, rb.coins, rb.onlineLosses, rb.xpPoints], [700, 1, 50, 300, 1, 10]);
    });
  });

  test('two processes settling one match at the same moment settle it once', async () => {
    await withStore(async (store, _file, reopen) => {
      const other = await reopen();
      try {
        const [a, b] = [await account(store, 'a', 500), await account(store, 'b', 500)];
        for (let round = 0; round < 5; round++) {
          const id = `race${round}`;
          await store.openMatch(id, 100, [a, b], 1);
          const seats = [
            { accountId: round % 2 === 0 ? a : b, won: true, xp: 50, coins: 200 },
            { accountId: round % 2 === 0 ? b : a, won: false, xp: 10, coins: 0 },
          ];
          const results = await Promise.all([store, other, store, other].map((s) => s.settleMatch(id, seats, NO_DICE, 2)));
          assert.equal(results.filter((r) => r !== null).length, 1, `round ${round}`);
        }
        assert.deepEqual([await coins(store, a), await coins(store, b)], [600, 400], 'three wins and two losses of 100 each');
      } finally {
        await other.close();
      }
    });
  });

  test('fees of matches left open by a stopped process are given back once', async () => {
    await withStore(async (store) => {
      const [a, b] = [await account(store, 'a', 500), await account(store, 'b', 500)];
      await store.openMatch('open', 200, [a, b], 1);
      await store.openMatch('done', 100, [a, b], 1);
      await store.settleMatch('done', [{ accountId: a, won: true, xp: 50, coins: 200 }], NO_DICE, 2);
      assert.equal(await store.refundOpenMatches(3), 1);
      assert.equal(await store.refundOpenMatches(4), 0);
      assert.deepEqual([await coins(store, a), await coins(store, b)], [600, 400]);
    });
  });

  test('a database of an earlier schema gains the tables it lacks and keeps its rows', { skip: onPostgres && 'the SQLite schema' }, async () => {
    const DICE_TABLES = 'DROP TABLE match_rolls; DROP TABLE match_dice_entropy; DROP TABLE match_dice;';
    for (const [version, drop] of [
      [1, `${DICE_TABLES} DROP TABLE redeemed_proofs; DROP TABLE online_match_seats; DROP TABLE online_matches;`],
      [3, DICE_TABLES],
    ] as const) {
      await withStore(async (store, file) => {
        await account(store, 'kept', 5);
        await store.close();
        const db = new Database(file);
        db.exec(`${drop} PRAGMA user_version = ${version};`);
        db.close();
        const reopened = new SqliteStore(file);
        try {
          assert.equal((await reopened.getAccount(1))!.coins, 5);
          assert.ok((await reopened.openMatch('m', 5, [1], 1)).ok);
          await reopened.settleMatch('m', [{ accountId: 1, won: true, xp: 50, coins: 5 }], NO_DICE, 2);
          assert.deepEqual(await reopened.diceAudit('m'), NO_DICE, `from version ${version}`);
        } finally {
          await reopened.close();
        }
      });
    }
  });
});
