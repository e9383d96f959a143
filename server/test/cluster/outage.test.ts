// PostgreSQL or Redis lost while the servers run: calls answer 503 and game events are refused with a
// clear status, nothing is half-written, and everything works again once the engine is back. The
// engines here are this file's own, since it stops them.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { type Postgres, type Redis, startPostgres, startRedis } from '../../cluster/engines.js';
import { type Gamer, gamer, startGameServer } from '../gameHelpers.js';
import type { TestServer } from '../helpers.js';

/** Asks until the answer is no longer 503 (the engine is back and the server has reconnected). */
async function whenBack(ask: () => Promise<{ http: number }>): Promise<number> {
  const deadline = Date.now() + 15_000;
  for (;;) {
    const { http } = await ask();
    if (http !== 503 || Date.now() > deadline) return http;
    await new Promise((r) => setTimeout(r, 100));
  }
}

describe('an engine lost while the servers run', () => {
  let dir: string;
  let postgres: Postgres;
  let redis: Redis;
  let t: TestServer;
  let ann: Gamer;

  before(async () => {
    dir = mkdtempSync(path.join(tmpdir(), 'quillop-outage-'));
    postgres = await startPostgres(dir);
    redis = await startRedis(dir);
    t = await startGameServer({
      QUILLOP_DATABASE_URL: await postgres.createDatabase('outage'),
      QUILLOP_REDIS_URL: redis.url,
      QUILLOP_REDIS_PREFIX: 'outage:',
    });
    ann = await gamer(t, 'Ann');
  });
  after(async () => {
    await t?.close();
    await redis?.stop();
    await postgres?.stop();
    rmSync(dir, { recursive: true, force: true });
  });

  const login = () => t.call('LOGIN', { email: ann.email, password: ann.password });
  const createTable = async () => {
    ann.client.emit('req_create_table', { ...ann.auth, table_type: '4', user_id: ann.id, color_code: 'R', entry_fee: '10' });
    return ann.client.next('res_create_table');
  };

  test('Redis: calls answer 503, events are refused, and both work again when it is back', async () => {
    await redis.stop();
    const refused = await login();
    assert.deepEqual([refused.http, refused.body.message], [503, 'The service is unavailable, try again later']);
    assert.deepEqual((await createTable()).result, { message: 'the game service is unavailable, try again' });
    await redis.start();
    assert.equal(await whenBack(login), 200);
    assert.equal((await createTable()).result.game_status, 'W');
    assert.ok(!t.logLines.join('').includes(new URL(redis.url).password), 'the password of Redis is never logged');
  });

  test('PostgreSQL: calls answer 503 and change nothing, and work again when it is back', async () => {
    const spend = () => t.call('UPDATE_USER_COINS', { user_id: ann.id, txn_type: 'C', coins: '-50' }, ann.token);
    await postgres.stop();
    const refused = await spend();
    assert.deepEqual([refused.http, refused.body.message], [503, 'The service is unavailable, try again later']);
    await postgres.start();
    const stats = () => t.call('GET_USER_STATS', {}, ann.token);
    assert.equal(await whenBack(stats), 200);
    assert.equal((await stats()).body.result[0].coins, '2000', 'the refused change took nothing');
    assert.equal((await spend()).body.result.user[0].user_profile.coins, '1950');
    assert.ok(!t.logLines.join('').includes(new URL(postgres.url).password), 'the password of PostgreSQL is never logged');
  });
});
