// The rules the game server applies without a connection: where a roll takes a token, who sits
// where and plays when, and how the store holds and pays out a match's fees.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';
import Database from 'better-sqlite3';
import { Board, type Colour } from '../src/game/board.js';
import { ROOM_CODE_ALPHABET, chooseColour, newRoomCode, normaliseRoomCode, turnOrder } from '../src/game/seating.js';
import { loadSettings } from '../src/settings.js';
import { SqliteStore } from '../src/store/SqliteStore.js';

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
      const landing = board.destination(origin, roll, colour);
      assert.equal(landing?.name ?? null, expected);
      assert.equal(landing?.isEnd ?? false, expected?.startsWith('End') ?? false);
    });
  }

  test('a board that links to a missing square is refused with its name', () => {
    assert.throws(
      () => Board.fromJson({ nodes: [{ name: 'A', type: 'NORMAL', color: 'NORMAL', next: 'B' }] }),
      /node A links to the missing B/,
    );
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

describe("the store and a match's fees", () => {
  const withStore = async (body: (store: SqliteStore, file: string) => Promise<void>) => {
    const dir = mkdtempSync(path.join(tmpdir(), 'quillop-store-'));
    const file = path.join(dir, 'q.sqlite');
    const store = new SqliteStore(file);
    try {
      await body(store, file);
    } finally {
      await store.close();
      rmSync(dir, { recursive: true, force: true });
    }
  };
  const account = async (store: SqliteStore, name: string, coins: number) => {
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
  const coins = async (store: SqliteStore, id: number) => (await store.getAccount(id))!.coins;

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
      assert.deepEqual(
        [...(await store.settleMatch('m', seats, 2))!],
        [
          [a, 700],
          [b, 300],
        ],
      );
      assert.equal(await store.settleMatch('m', seats, 3), null);
      assert.equal(await store.settleMatch('never-opened', seats, 3), null);
      const [ra, rb] = [(await store.getAccount(a))!, (await store.getAccount(b))!];
      assert.deepEqual([ra.coins, ra.onlineWins, ra.xpPoints, rb.coins, rb.onlineLosses, rb.xpPoints], [700, 1, 50, 300, 1, 10]);
    });
  });

  test('fees of matches left open by a stopped process are given back once', async () => {
    await withStore(async (store) => {
      const [a, b] = [await account(store, 'a', 500), await account(store, 'b', 500)];
      await store.openMatch('open', 200, [a, b], 1);
      await store.openMatch('done', 100, [a, b], 1);
      await store.settleMatch('done', [{ accountId: a, won: true, xp: 50, coins: 200 }], 2);
      assert.equal(await store.refundOpenMatches(3), 1);
      assert.equal(await store.refundOpenMatches(4), 0);
      assert.deepEqual([await coins(store, a), await coins(store, b)], [600, 400]);
    });
  });

  test('a database of the first schema gains the later tables and keeps its rows', async () => {
    await withStore(async (store, file) => {
      await account(store, 'kept', 5);
      await store.close();
      const db = new Database(file);
      db.exec('DROP TABLE redeemed_proofs; DROP TABLE online_match_seats; DROP TABLE online_matches; PRAGMA user_version = 1;');
      db.close();
      const reopened = new SqliteStore(file);
      try {
        assert.equal((await reopened.getAccount(1))!.coins, 5);
        assert.ok((await reopened.openMatch('m', 5, [1], 1)).ok);
      } finally {
        await reopened.close();
      }
    });
  });
});
