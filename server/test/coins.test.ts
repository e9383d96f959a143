// Coins cannot be minted or lost: spending stops at zero, credits come only from the server's rules
// (or the free-credits switch), and parallel changes, in one process or two, lose nothing.
import assert from 'node:assert/strict';
import { type ChildProcess, spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { once } from 'node:events';
import { after, before, describe, test } from 'node:test';
import { randomBytes } from 'node:crypto';
import { API_CALLS } from '../src/api/calls.js';
import { PgStore } from '../src/store/PgStore.js';
import { SqliteStore } from '../src/store/SqliteStore.js';
import {
  DEVELOPMENT_ADS_KEY_NAME,
  DEVELOPMENT_STORE_KEY_NAME,
  developmentKeyPair,
  rawPublicKey,
  signReceipt,
  signRewardToken,
} from '../src/auth/signedProofs.js';
import { type Settings, loadSettings, packageRoot } from '../src/settings.js';
import {
  HOUR,
  type Player,
  type TestServer,
  configuredPaths,
  send,
  sharedEnv,
  signUpPlayer,
  startServer,
  storeRows,
  testEnv,
} from './helpers.js';

async function balance(t: TestServer, p: Player): Promise<number> {
  return Number((await t.call('GET_USER_STATS', {}, p.token)).body.result[0].coins);
}

const coinChange = (t: TestServer, p: Player, coins: string, proof: Record<string, string> = {}) =>
  t.call('UPDATE_USER_COINS', { user_id: p.id, txn_type: 'C', coins, ...proof }, p.token);

const store = developmentKeyPair(DEVELOPMENT_STORE_KEY_NAME);
const ads = developmentKeyPair(DEVELOPMENT_ADS_KEY_NAME);
const seconds = (t: TestServer) => Math.floor(t.clock.now / 1000);
const newId = () => randomBytes(16).toString('hex');

/** A receipt of the app store for the player; `changes` makes it wrong in one way. */
function receipt(t: TestServer, p: Player, productId: string, changes: { key?: typeof store; userId?: string; age?: number } = {}) {
  const signed = signReceipt(
    { orderId: newId(), productId, userId: Number(changes.userId ?? p.id), issuedAt: seconds(t) - (changes.age ?? 0) },
    (changes.key ?? store).privateKey,
  );
  return { receipt: signed };
}

function rewardToken(t: TestServer, p: Player, changes: { key?: typeof ads; coins?: number; age?: number } = {}) {
  const signed = signRewardToken(
    { tokenId: newId(), placement: 'rewardedVideo', coins: changes.coins ?? 100, userId: Number(p.id), issuedAt: seconds(t) - (changes.age ?? 0) },
    (changes.key ?? ads).privateKey,
  );
  return { reward_token: signed };
}

/** Every account's ledger adds up to its balance, and no ledger line left a balance below zero. */
async function assertLedgerBalances(settings: Settings): Promise<void> {
  const query = `SELECT a.id, a.coins, COALESCE(SUM(l.delta), 0) AS total, MIN(l.balance_after) AS lowest
                   FROM accounts a LEFT JOIN coin_ledger l ON l.account_id = a.id GROUP BY a.id`;
  for (const row of await storeRows(settings, query)) {
    assert.equal(row.total, row.coins, `ledger of account ${row.id}`);
    assert.ok(row.lowest >= 0, `account ${row.id} went below zero`);
  }
}

describe('coin rules', () => {
  let t: TestServer;
  before(async () => {
    t = await startServer();
  });
  after(async () => {
    await assertLedgerBalances(t.server.context.settings);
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

  test("an emoji's price buys one emoji for the game server, used once; other spending buys none", async () => {
    const p = await signUpPlayer(t);
    const store = t.server.context.store;
    const id = Number(p.id);
    await coinChange(t, p, '-19');
    await coinChange(t, p, '-21');
    assert.equal(await store.useEmojiPurchase(id, t.clock.now), false);
    await coinChange(t, p, '-20');
    await coinChange(t, p, '-20');
    const uses = await Promise.all([1, 2, 3].map(() => store.useEmojiPurchase(id, t.clock.now)));
    assert.deepEqual(uses.filter(Boolean).length, 2, 'two purchases, two emojis, even at once');
    assert.equal(await store.useEmojiPurchase(id, t.clock.now), false);
    assert.equal(await balance(t, p), 2000 - 19 - 21 - 40);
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

  test('rewarded videos pay for a reward token, at most five times a day', async () => {
    const p = await signUpPlayer(t);
    assert.equal((await coinChange(t, p, '100')).http, 403, 'no token: a video closed early pays nothing');
    const watched = rewardToken(t, p);
    assert.deepEqual([(await coinChange(t, p, '100', watched)).http, (await coinChange(t, p, '100', watched)).http], [200, 409]);
    t.clock.now += 24 * HOUR;
    const answers = [];
    for (let i = 0; i < 6; i++) answers.push((await coinChange(t, p, '100', rewardToken(t, p))).http);
    assert.deepEqual(answers, [200, 200, 200, 200, 200, 409]);
    t.clock.now += 24 * HOUR;
    assert.equal((await coinChange(t, p, '100', rewardToken(t, p))).http, 200);
    assert.equal(await balance(t, p), 2700);
  });

  test('a coin pack is credited for its receipt, once, however often it is replayed', async () => {
    const p = await signUpPlayer(t);
    const paid = receipt(t, p, 'coinpack5000');
    assert.equal((await coinChange(t, p, '5000', paid)).body.result.user[0].user_profile.coins, '7000');
    const replays = await Promise.all(Array.from({ length: 8 }, () => coinChange(t, p, '5000', paid)));
    assert.ok(replays.every((a) => a.http === 409 && a.body.status === '0'), replays[0]!.text);
    const other = await signUpPlayer(t);
    assert.equal((await coinChange(t, other, '5000', paid)).http, 403, 'a receipt is the buyer\'s');
    assert.deepEqual([await balance(t, p), await balance(t, other)], [7000, 2000]);
  });

  test('forged, expired and mismatched receipts and reward tokens are refused and credit nothing', async () => {
    const p = await signUpPlayer(t);
    const someoneElse = developmentKeyPair('someone-else');
    const good = receipt(t, p, 'coinpack500');
    const tampered = { receipt: good.receipt.replace('coinpack500', 'coinpack50000') };
    const cases: [string, string, Record<string, string>, number][] = [
      ['a receipt signed with another key', '5000', receipt(t, p, 'coinpack5000', { key: someoneElse }), 403],
      ['a receipt whose product was changed', '50000', tampered, 403],
      ['a receipt of another product than the coins', '50000', receipt(t, p, 'coinpack5000'), 403],
      ['a receipt of a product the store does not sell', '777', receipt(t, p, 'coinpack777'), 403],
      ['a receipt for another player', '5000', receipt(t, p, 'coinpack5000', { userId: '999999' }), 403],
      ['a receipt more than a day old', '5000', receipt(t, p, 'coinpack5000', { age: 86_401 }), 403],
      ['a receipt from the future', '5000', receipt(t, p, 'coinpack5000', { age: -3600 }), 403],
      ['a receipt that is no receipt', '5000', { receipt: 'coinpack5000' }, 403],
      ['a token signed with another key', '100', rewardToken(t, p, { key: someoneElse }), 403],
      ['a token for more coins than a video pays', '500', rewardToken(t, p, { coins: 500 }), 403],
      ['a token of other coins than the change', '200', rewardToken(t, p), 403],
      ['a token older than five minutes', '100', rewardToken(t, p, { age: 301 }), 403],
      ['a receipt and a token at once', '100', { ...receipt(t, p, 'coinpack100'), ...rewardToken(t, p) }, 400],
      ['a proof on spending', '-100', receipt(t, p, 'coinpack100'), 400],
    ];
    for (const [name, coins, proof, http] of cases) {
      const answer = await coinChange(t, p, coins, proof);
      assert.deepEqual([answer.http, answer.body.status], [http, '0'], `${name}: ${answer.text}`);
    }
    assert.equal(await balance(t, p), 2000);
    assert.equal((await coinChange(t, p, '500', good)).http, 200, 'the untampered receipt still pays');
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
  test('lets any positive change through, as local play needs, but a receipt still pays once', async () => {
    const t = await startServer({ QUILLOP_FREE_CREDITS: '1' });
    try {
      const p = await signUpPlayer(t);
      for (const coins of ['100', '100', '100000', '200', '200']) assert.equal((await coinChange(t, p, coins)).http, 200, coins);
      assert.equal((await coinChange(t, p, '-100')).http, 200);
      assert.equal(await balance(t, p), 2000 + 100600 - 100);
      assert.equal((await coinChange(t, p, '-1000000')).http, 409, 'spending rules still hold');
      const paid = receipt(t, p, 'coinpack100');
      assert.deepEqual([(await coinChange(t, p, '100', paid)).http, (await coinChange(t, p, '100', paid)).http], [200, 409]);
    } finally {
      await t.close();
    }
  });
});

describe('the services\' keys', () => {
  test('receipts and tokens are checked against the configured public keys, not the development ones', async () => {
    const ownStore = developmentKeyPair('store-of-this-deployment');
    const ownAds = developmentKeyPair('ads-of-this-deployment');
    const t = await startServer({
      QUILLOP_STORE_PUBLIC_KEY: rawPublicKey(ownStore.publicKey).toString('hex'),
      QUILLOP_ADS_PUBLIC_KEY: rawPublicKey(ownAds.publicKey).toString('hex'),
    });
    try {
      const p = await signUpPlayer(t);
      assert.equal((await coinChange(t, p, '5000', receipt(t, p, 'coinpack5000'))).http, 403);
      assert.equal((await coinChange(t, p, '100', rewardToken(t, p))).http, 403);
      assert.equal((await coinChange(t, p, '5000', receipt(t, p, 'coinpack5000', { key: ownStore }))).http, 200);
      assert.equal((await coinChange(t, p, '100', rewardToken(t, p, { key: ownAds }))).http, 200);
      assert.equal(await balance(t, p), 7100);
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
      await assertLedgerBalances(t.server.context.settings);
    } finally {
      await t.close();
    }
  });

  test('in two processes sharing one database: no update is lost', async () => {
    const dataDir = mkdtempSync(path.join(tmpdir(), 'quillop-two-servers-'));
    const children: ChildProcess[] = [];
    const env = testEnv(dataDir, { QUILLOP_LOG_LEVEL: 'error', ...(await sharedEnv()) });
    const start = async () => {
      const child = spawn(process.execPath, [path.join(packageRoot(), 'dist', 'src', 'main.js')], {
        env: { ...process.env, ...env },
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
      const settings = loadSettings(env);
      const store = settings.databaseUrl === null ? new SqliteStore(settings.dbFile) : await PgStore.open(settings.databaseUrl);
      assert.equal((await store.getAccount(Number(id)))!.coins, 0);
      await store.close();
      await assertLedgerBalances(settings);
    } finally {
      for (const child of children) {
        child.kill('SIGTERM');
        if (child.exitCode === null) await once(child, 'exit');
      }
      rmSync(dataDir, { recursive: true, force: true });
    }
  });
});
