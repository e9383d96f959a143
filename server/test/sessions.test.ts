// Sessions end before their time: a logout ends the caller's session, a password reset every session
// of the account, and the game-server and call-signalling connections signed in with an ended
// session are closed, so none of their events acts any more.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { WebSocket } from 'ws';
import { Client, gamer, startGameServer } from './gameHelpers.js';
import { DEVICE, type TestServer, signUpPlayer, storeRows } from './helpers.js';

describe('ended sessions', () => {
  let t: TestServer;
  before(async () => {
    t = await startGameServer();
  });
  after(() => t.close());

  /** Another session of the same player, as a second device opens. */
  const secondSession = async (email: string, password: string) => {
    const login = await t.call('LOGIN', { email, password, ...DEVICE });
    return { token: login.body.token as string, session_id: login.body.result[0].user_session.session_id as string };
  };
  const within = <T>(promise: Promise<T>, what: string) =>
    Promise.race([promise, new Promise<never>((_, reject) => setTimeout(() => reject(new Error(`${what} within 3 s`)), 3000))]);
  const closedBy = (client: Client) => within(new Promise<string>((resolve) => client.socket.once('disconnect', resolve)), 'closed');

  test('a logout ends that session only; its connections are closed and others stay', async () => {
    const ann = await gamer(t, 'Ann');
    const other = await secondSession(ann.email, ann.password);
    const phone = await Client.connect(t.url);
    phone.emit('req_enter_gamearea', { user_id: ann.id, ...other });
    await phone.next('res_enter_gamearea');

    const gone = closedBy(ann.client);
    const out = await t.call('LOGOUT', {}, ann.token);
    assert.deepEqual([out.http, out.body.status], [200, '1']);
    // Closed at the transport, not told to stay away: a game reconnects and signs in again later.
    assert.equal(await gone, 'transport close');
    assert.equal((await t.call('GET_USER_STATS', {}, ann.token)).body.status, '15');
    assert.equal((await t.call('LOGOUT', {}, ann.token)).http, 401, 'the ended session cannot log out again');

    assert.ok(phone.socket.connected, 'the other session keeps its connection');
    assert.equal((await t.call('GET_USER_STATS', {}, other.token)).body.status, '1');
    phone.emit('req_create_table', { ...other, table_type: '2', user_id: ann.id, color_code: 'R', entry_fee: '10' });
    assert.equal((await phone.next('res_create_table')).status, '1');
    phone.close();
  });

  test('a password reset ends every session of the account and closes all its connections', async () => {
    const bob = await gamer(t, 'Bob');
    const other = await secondSession(bob.email, bob.password);
    const tablet = await Client.connect(t.url);
    tablet.emit('req_enter_gamearea', { user_id: bob.id, ...other });
    await tablet.next('res_enter_gamearea');
    const peer = new WebSocket(`${t.url.replace(/^http/, 'ws')}/callapp`);
    await new Promise((resolve) => peer.once('open', resolve));
    peer.send(JSON.stringify({ type: 'hello', user_id: bob.id, ...bob.auth }));
    await within(new Promise((resolve) => peer.once('message', resolve)), 'welcome');

    const closed = [closedBy(bob.client), closedBy(tablet), within(new Promise((resolve) => peer.once('close', resolve)), 'closed')];
    await t.call('FORGOT_PASSWORD', { email: bob.email });
    const [{ body }] = await storeRows(t.server.context.settings, 'SELECT body FROM outbox ORDER BY id DESC LIMIT 1');
    const token = new URL(/(http\S+)/.exec(body)![1]!).searchParams.get('token')!;
    const reset = await fetch(new URL('/api/password/reset', t.url), {
      method: 'POST',
      headers: { 'content-type': 'application/x-www-form-urlencoded' },
      body: new URLSearchParams({ token, password: 'a-new-one' }).toString(),
    });
    assert.equal(reset.status, 200);
    await Promise.all(closed);
    for (const session of [bob.token, other.token]) {
      assert.equal((await t.call('GET_USER_STATS', {}, session)).body.status, '15');
    }
  });

  test('a logout needs the session it ends', async () => {
    const p = await signUpPlayer(t);
    assert.equal((await t.call('LOGOUT', {})).http, 401);
    assert.equal((await t.call('LOGOUT', {}, 'x'.repeat(43))).http, 401);
    assert.equal((await t.call('GET_USER_STATS', {}, p.token)).body.status, '1');
  });
});
