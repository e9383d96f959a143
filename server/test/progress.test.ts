// Experience levels, the leaderboard week, buddies, and the log's redaction.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { redact } from '../src/log.js';
import { progressText, remainingWeekDays, weekStart, xpStanding } from '../src/rules/progress.js';
import { HOUR, MONDAY_NOON, type TestServer, signUpPlayer, startServer } from './helpers.js';

describe('experience and the week', () => {
  test('levels need 100 x level points each; progress is shown with two places, never as 1', () => {
    const cases: [number, number, string][] = [
      [0, 1, '0.00'],
      [99, 1, '0.99'],
      [100, 2, '0.00'],
      [299, 2, '0.99'],
      [300, 3, '0.00'],
      [5049, 10, '0.54'],
    ];
    for (const [points, level, progress] of cases) {
      const standing = xpStanding(points);
      assert.deepEqual([standing.level, progressText(standing.progress)], [level, progress], `${points} points`);
    }
  });

  test('the week starts on Monday 00:00 UTC', () => {
    const cases: [string, string, number][] = [
      ['2026-01-05T00:00:00Z', '2026-01-05T00:00:00Z', 6],
      ['2026-01-05T12:00:00Z', '2026-01-05T00:00:00Z', 6],
      ['2026-01-08T09:30:00Z', '2026-01-05T00:00:00Z', 3],
      ['2026-01-11T23:59:59Z', '2026-01-05T00:00:00Z', 0],
      ['2026-01-12T00:00:00Z', '2026-01-12T00:00:00Z', 6],
      ['1970-01-01T00:00:00Z', '1969-12-29T00:00:00Z', 3],
    ];
    for (const [now, start, left] of cases) {
      const ms = Date.parse(now);
      assert.deepEqual(
        [new Date(weekStart(ms)).toISOString(), remainingWeekDays(ms)],
        [new Date(start).toISOString(), left],
        now,
      );
    }
  });
});

describe('weekly leaderboard', () => {
  let t: TestServer;
  before(async () => {
    t = await startServer({ QUILLOP_AI_REWARD_INTERVAL_SECONDS: '0' });
  });
  after(() => t.close());

  test('ranks the top ten by experience earned this week and starts afresh each Monday', async () => {
    const players = [];
    for (let i = 0; i < 12; i++) players.push(await signUpPlayer(t, `P${String(i).padStart(2, '0')}`));
    // Player i wins i times: player 0 earns nothing and is not listed.
    for (const [i, p] of players.entries()) {
      for (let w = 0; w < i; w++) await t.call('SAVE_AI_GAME', { game_status: 'W', bet_coins: '100' }, p.token);
    }
    const board = (await t.call('LEADERBOARD', {}, players[0]!.token)).body;
    assert.deepEqual(
      board.result.map((r: { user_id: string; rank: string }) => [r.rank, r.user_id]),
      players
        .slice(2)
        .reverse()
        .map((p, i) => [String(i + 1), p.id]),
    );
    assert.equal(board.result[0].user_full_name, 'P11');

    t.clock.now = MONDAY_NOON + 6 * 24 * HOUR; // Sunday
    assert.equal((await t.call('LEADERBOARD', {}, players[0]!.token)).body.rem_week_days, '0');
    t.clock.now = MONDAY_NOON + 7 * 24 * HOUR;
    const next = (await t.call('LEADERBOARD', {}, players[0]!.token)).body;
    assert.deepEqual([next.rem_week_days, next.result], ['6', []]);
  });
});

describe('buddies', () => {
  let t: TestServer;
  before(async () => {
    t = await startServer();
  });
  after(() => t.close());

  test('a request becomes a buddy pair only when the asked player accepts it, once', async () => {
    const [a, b, c] = [await signUpPlayer(t, 'Ann'), await signUpPlayer(t, 'Ben'), await signUpPlayer(t, 'Cat')];
    const request = (from: typeof a, to: typeof a) => t.call('REQUEST_BUDDY', { friend_id: to.id }, from.token);
    const accept = (by: typeof a, from: typeof a, to: typeof a) =>
      t.call('ACCEPT_BUDDY', { from_user_id: from.id, to_user_id: to.id }, by.token);
    const buddiesOf = async (p: typeof a) =>
      (await t.call('GET_BUDDY', {}, p.token)).body.result[0].friends.map((f: { friend_id: string }) => f.friend_id);

    assert.equal((await request(a, b)).body.result[0].request, 'requested');
    assert.equal((await request(a, b)).body.result[0].request, 'already-requested');
    assert.equal((await accept(a, a, b)).http, 403, 'the asker cannot accept for the asked');
    assert.equal((await accept(c, a, c)).http, 404, 'a request to someone else is not one to accept');
    assert.deepEqual(await buddiesOf(a), []);

    await request(b, a); // crossing request
    assert.equal((await accept(b, a, b)).http, 200);
    assert.deepEqual([await buddiesOf(a), await buddiesOf(b)], [[b.id], [a.id]]);
    assert.equal((await accept(a, b, a)).http, 404, 'the crossing request was settled by the acceptance');
    assert.equal((await request(a, b)).body.result[0].request, 'already-buddies');
  });
});

describe('log redaction', () => {
  test('masks tokens, session ids and passwords, and leaves ordinary text alone', () => {
    const token = 'gUWj-3c8xMZgMPf-WensqVfL5AuwEZ3DeKhk9tDX3Z8';
    const cases: [string, string][] = [
      [`Authorization: Bearer ${token}`, 'Authorization: Bearer [redacted]'],
      ['body password=hunter2&email=a@b.co', 'body password=[redacted]&email=a@b.co'],
      [`{"token":"${token}","status":"1"}`, '{"token":"[redacted]","status":"1"}'],
      [`reset?token=${token}`, 'reset?token=[redacted]'],
      [`digest ${'ab12'.repeat(16)}`, 'digest [redacted]'],
      ['account 12 signed up with an e-mail address', 'account 12 signed up with an e-mail address'],
    ];
    for (const [text, expected] of cases) assert.equal(redact(text), expected, text);
  });
});
