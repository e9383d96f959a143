// Coins cannot be minted or lost: spending stops at zero, credits come only from the server's rules
// (or the free-credits switch), and parallel changes, in one process or two, lose nothing.
import assert from 'node:assert/strict';
import { type ChildProcess, spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { once } from 'node:events';
import { after, before, describe, test } from 'node:test';
import Database from 'better-sqlite3';
import { API_CALLS } from '../src/api/calls.js';
import { packageRoot } from '../src/settings.js';
import { HOUR, type Player, type TestServer, configuredPaths, send, signUpPlayer, startServer, testEnv } from './helpers.js';

async function balance(t: TestServer, p: Player): Promise<number> {
  return Number((await t.call('GET_USER_STATS', {}, p.token)).body.result[0].coins);
}

const coinChange = (t: TestServer, p: Player, coins: string) =>
  t.call('UPDATE_USER_COINS', { user_id: p.id, txn_type: 'C', coins }, p.token);

/** Every account's ledger adds up to its balance, and no ledger line left a balance below zero. */
function assertLedgerBalances(dbFile: string): void {
  const db = new Database(dbFile, { readonly: true });
  try {
    const rows = db
      .prepare(
        `SELECT a.id, a.coins, COALESCE(SUM(l.delta), 0) AS total, MIN(l.balance_after) AS lowest
         FROM accounts a LEFT JOIN coin_ledger l ON l.account_id = a.id GROUP BY a.id`,
      )
      .all() as { id: number; coins: number; total: number; lowest: number }[];
    for (const row of rows) {
      assert.equal(row.total, row.coins, `ledger of account ${row.id}`);
      assert.ok(row.lowest >= 0, `account ${row.id} went below zero`);
    }
  } finally {
    db.close();
  }
}

describe('coin rules', () => {
  let t: TestServer;
  before(async () => {
    t = await startServer();
  });
  after(async () => {
    assertLedgerBalances(t.server.context.settings.dbFile);
    await t.close();
  });

  test('spending takes coins down to zero and never below', async () => {
    const p = await signUpPlayer(t);
    assert.equal((await coinChange(t, p, '-20')).body.result.user[0].user_profile.coins, '1980');
    const over = await coinChange(t, p, '-1981');
    assert.deepEqual([over.http, over.body.status], [409, '0']);
    assert.equal((await coinChange(t, p, '-1980')).body.result.user[0].user_profile.coins, '0');
    assert.equal((await coinChange(t, p, '-1')).http, 409);
    assert.equal(await balance(t, p), 0);
  });

  test('credits outside the rules, and changes for someone else, are refused', async () => {
    const p = await signUpPlayer(t);
    const other = await signUpPlayer(t);
    const cases: [string, Record<string, string>, number, string][] = [
      ['an arbitrary credit', { user_id: p.id, txn_type: 'C', coins: '100000' }, 403, '0'],
      ['another player', { user_id: other.id, txn_type: 'C', coins: '-20' }, 403, '16'],
      ['another transaction type', { user_id: p.id, txn_type: 'D', coins: '-20' }, 400, '0'],
      ['a zero change', { user_id: p.id, txn_type: 'C', coins: '0' }, 400, '0'],
      ['a fraction', { user_id: p.id, txn_type: 'C', coins: '-2.5' }, 400, '0'],
      ['a huge amount', { user_id: p.id, txn_type: 'C', coins: '-99999999999999999999' }, 400, '0'],
    ];
    for (const [name, fields, http, status] of cases) {
      const answer = await t.call('UPDATE_USER_COINS', fields, p.token);
      assert.deepEqual([answer.http, answer.body.status], [http, status], `${name}: ${answer.text}`);
    }
    assert.deepEqual([await balance(t, p), await balance(t, other)], [2000, 2000]);
  });

  test('the daily bonus is credited at most once in 24 hours', async () => {
    const p = await signUpPlayer(t);
    assert.equal((await coinChange(t, p, '200')).http, 200);
    t.clock.now += 24 * HOUR - 60_000;
    assert.equal((await coinChange(t, p, '200')).http, 409);
    t.clock.now += 60_000;
    assert.equal((await coinChange(t, p, '200')).http, 200);
    assert.equal(await balance(t, p), 2400);
  });

  test('rewarded videos pay at most five times a day', async () => {
    const p = await signUpPlayer(t);
    const answers = [];
    for (let i = 0; i < 6; i++) answers.push((await coinChange(t, p, '100')).http);
    assert.deepEqual(answers, [200, 200, 200, 200, 200, 409]);
    t.clock.now += 24 * HOUR;
    assert.equal((await coinChange(t, p, '100')).http, 200);
  });

  test('the wheel pays only its own prizes, and only once its waiting time has passed', async () => {
    const p = await signUpPlayer(t);
    const spin = (coins: string) => t.call('UPDATE_BONUS', { coins }, p.token);
    assert.equal((await spin('123')).http, 400, 'not a prize of the wheel');
    const first = await spin('1000');
    assert.deepEqual(first.body.result[0], { coins: '3000', pending_time: '14400' });
    assert.equal((await spin('50')).http, 409);
    t.clock.now += HOUR;
    assert.equal((await t.call('GET_USER_STATS', {}, p.token)).body.result[0].pending_time, '10800');
    t.clock.now += 3 * HOUR;
    assert.equal((await t.call('GET_USER_STATS', {}, p.token)).body.result[0].pending_time, '0');
    assert.equal((await spin('50')).body.result[0].coins, '3050');
  });

  test('a win against the computer pays once per interval, while every result still counts', async () => {
    const p = await signUpPlayer(t);
    const save = (game_status: string) =>
      t.call('SAVE_AI_GAME', { game_status, bet_coins: game_status === 'W' ? '100' : '0' }, p.token);
    assert.deepEqual((await save('W')).body.result[0], { rewarded: '1', coins: '2100' });
    assert.deepEqual((await save('W')).body.result[0], { rewarded: '0', coins: '2100' });
    t.clock.now += 300_000;
    assert.deepEqual((await save('W')).body.result[0], { rewarded: '1', coins: '2200' });
    assert.deepEqual((await save('L')).body.result[0], { rewarded: '0', coins: '2200' });
    const stats = (await t.call('GET_USER_STATS', {}, p.token)).body.result[0];
    assert.deepEqual(stats.ai_game_result, { win: '3', lost: '1' });
    assert.equal(stats.user_profile.xp_points, '40', 'only rewarded results earn experience');
  });
});

describe('the free-credits switch', () => {
  test('lets any positive change through, as local play needs', async () => {
    const t = await startServer({ QUILLOP_FREE_CREDITS: '1' });
    try {
      const p = await signUpPlayer(t);
      for (const coins of ['100', '100', '100000', '200', '200']) assert.equal((await coinChange(t, p, coins)).http, 200, coins);
      assert.equal((await coinChange(t, p, '-100')).http, 200);
      assert.equal(await balance(t, p), 2000 + 100600 - 100);
      assert.equal((await coinChange(t, p, '-1000000')).http, 409, 'spending rules still hold');
    } finally {
      await t.close();
    }
  });
});

describe('parallel coin changes', () => {
  test('in one process: concurrent spending stops exactly at zero and one bonus claim wins', async () => {
    const t = await startServer();
    try {
      const p = await signUpPlayer(t);
      const spends = await Promise.all(Array.from({ length: 60 }, () => coinChange(t, p, '-50')));
      assert.equal(spends.filter((a) => a.http === 200).length, 40);
      assert.ok(spends.every((a) => a.http === 200 || a.http === 409));
      assert.equal(await balance(t, p), 0);
      const claims = await Promise.all(Array.from({ length: 10 }, () => coinChange(t, p, '200')));
      assert.equal(claims.filter((a) => a.http === 200).length, 1);
      assert.equal(await balance(t, p), 200);
      assertLedgerBalances(t.server.context.settings.dbFile);
    } finally {
      await t.close();
    }
  });

  test('in two processes sharing one database: no update is lost', async () => {
    const dataDir = mkdtempSync(path.join(tmpdir(), 'quillop-two-servers-'));
    const children: ChildProcess[] = [];
    const start = async () => {
      const child = spawn(process.execPath, [path.join(packageRoot(), 'dist', 'src', 'main.js')], {
        env: { ...process.env, ...testEnv(dataDir, { QUILLOP_LOG_LEVEL: 'error' }) },
        stdio: ['ignore', 'pipe', 'inherit'],
      });
      children.push(child);
      let out = '';
      child.stdout!.setEncoding('utf8');
      for await (const chunk of child.stdout!) {
        out += chunk;
        const match = /listening on (http:\/\/\S+)/.exec(out);
        if (match) return match[1]!;
      }
      throw new Error('server did not start');
    };
    try {
      const urls = [await start(), await start()];
      const paths = configuredPaths();
      const post = (url: string, key: 'SIGN_UP' | 'UPDATE_USER_COINS', fields: Record<string, string>, token?: string) =>
        send(`${url}/api/${paths[key]}`, {
          method: API_CALLS[key].method,
          headers: {
            'content-type': 'application/x-www-form-urlencoded',
            ...(token ? { authorization: `Bearer ${token}` } : {}),
          },
          body: new URLSearchParams(fields).toString(),
        });
      const signUp = await post(urls[0]!, 'SIGN_UP', { email: 'shared@example.com', password: 'pw', name: 'Shared' });
      const { token } = signUp.body;
      const id = signUp.body.result[0].id;
      const answers = await Promise.all(
        Array.from({ length: 120 }, (_, i) =>
          post(urls[i % 2]!, 'UPDATE_USER_COINS', { user_id: id, txn_type: 'C', coins: '-20' }, token),
        ),
      );
      assert.deepEqual(
        [answers.filter((a) => a.http === 200).length, answers.filter((a) => a.http === 409).length],
        [100, 20],
        answers.find((a) => a.http !== 200 && a.http !== 409)?.text,
      );
      const db = new Database(path.join(dataDir, 'quillop.sqlite'), { readonly: true });
      assert.equal((db.prepare('SELECT coins FROM accounts WHERE id = ?').get(Number(id)) as { coins: number }).coins, 0);
      db.close();
      assertLedgerBalances(path.join(dataDir, 'quillop.sqlite'));
    } finally {
      for (const child of children) {
        child.kill('SIGTERM');
        if (child.exitCode === null) await once(child, 'exit');
      }
      rmSync(dataDir, { recursive: true, force: true });
    }
  });
});
