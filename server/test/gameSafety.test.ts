// Who may say what on the game server: sessions bind connections, every event speaks only for its
// sender and its own games, malformed input is dropped without harm, floods are cut off.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import type { TestServer } from './helpers.js';
import { Client, type Gamer, gamer, seat, startGameServer, tableMatch } from './gameHelpers.js';

describe('signing in and speaking for oneself', () => {
  let t: TestServer;
  before(async () => {
    t = await startGameServer();
  });
  after(() => t.close());

  test('a connection is bound only by a valid session, and an unbound one is refused everything else', async () => {
    const [ann, bob] = await Promise.all(['Ann', 'Bob'].map((n) => gamer(t, n)));
    const fresh = await Client.connect(t.url);
    const cases: [string, Record<string, string>][] = [
      ['an unknown token', { user_id: ann!.id, session_id: ann!.sessionId, token: 'x'.repeat(43) }],
      ["another session's id", { user_id: ann!.id, session_id: bob!.sessionId, token: ann!.token }],
      ["another player's user id", { user_id: bob!.id, session_id: ann!.sessionId, token: ann!.token }],
    ];
    for (const [what, body] of cases) {
      fresh.emit('req_enter_gamearea', body);
      assert.equal((await fresh.next('res_enter_gamearea')).status, '0', what);
    }
    fresh.emit('req_dice_update', { turn_id: '1', dice_value: '6', user_id: ann!.id, game_id: 'a'.repeat(24) });
    assert.match((await fresh.next('res_dice_update')).result.message, /not signed in/);

    // Any event with a valid session binds; the answer goes to this player's connections only.
    fresh.emit('req_enter_gamearea', { user_id: ann!.id, ...ann!.auth });
    assert.deepEqual(
      [(await fresh.next('res_enter_gamearea')).result.user_id, (await ann!.client.next('res_enter_gamearea')).result.first_name],
      [ann!.id, 'Ann'],
    );
    await bob!.client.nothing('res_enter_gamearea', 50);
    fresh.close();
  });

  test('a bound connection speaks for its player only, until a new sign-in moves it to another', async () => {
    const [ann, bob] = await Promise.all(['Ann', 'Bob'].map((n) => gamer(t, n)));
    const cases: [string, string, Record<string, string>][] = [
      [
        'req_create_table',
        "another player's user id",
        { ...ann!.auth, table_type: '2', user_id: bob!.id, color_code: 'R', entry_fee: '1' },
      ],
      [
        'req_create_table',
        "another player's session",
        { ...bob!.auth, table_type: '2', user_id: bob!.id, color_code: 'R', entry_fee: '1' },
      ],
      [
        'req_dice_update',
        "another player's user id",
        { turn_id: '1', dice_value: '6', user_id: bob!.id, game_id: 'a'.repeat(24) },
      ],
    ];
    for (const [event, what, body] of cases) {
      ann!.client.emit(event, body);
      assert.equal((await ann!.client.next(event.replace('req_', 'res_'))).status, '0', `${event}: ${what}`);
    }
    await bob!.client.nothing('res_create_table', 50);

    // Signing in anew (another login on the same device) moves the connection to that player.
    ann!.client.emit('req_enter_gamearea', { user_id: bob!.id, ...bob!.auth });
    assert.equal((await ann!.client.next('res_enter_gamearea')).result.user_id, bob!.id);
    ann!.client.emit('req_create_table', { ...ann!.auth, table_type: '2', user_id: ann!.id, color_code: 'R', entry_fee: '1' });
    assert.equal((await ann!.client.next('res_create_table')).status, '0');
  });

  test('events for a match one does not play in are refused without effect', async () => {
    const [ann, bob, eve] = await Promise.all(['Ann', 'Bob', 'Eve'].map((n) => gamer(t, n)));
    const { gameId } = await tableMatch([ann!, bob!], ['R', 'Y'], '3');
    const intruder = seat(eve!, gameId, 1);
    assert.equal((await intruder.roll()).status, '0');
    assert.equal((await intruder.endTurn()).status, '0');
    intruder.leave();
    intruder.endGame([eve!, ann!]);
    assert.equal((await eve!.client.next('res_end_game')).status, '0');
    eve!.client.emit('req_chat', {
      ...eve!.auth,
      user_id: eve!.id,
      game_id: gameId,
      message: 'hi',
      from_name: 'Eve',
      imoji_id: '-1',
    });
    eve!.client.emit('req_videocall', { from_user_id: eve!.id, to_usr_id: ann!.id, game_id: gameId });
    assert.equal((await eve!.client.next('res_videocall')).status, '0');
    for (const g of [ann!, bob!]) {
      for (const event of ['res_dice_update', 'res_end_turn', 'res_leave_game', 'res_end_game', 'res_chat', 'res_videocall']) {
        await g.client.nothing(event, 20);
      }
    }
    // The match goes on for its players, each speaking for itself only.
    ann!.client.emit('req_dice_update', { turn_id: '1', dice_value: '4', user_id: bob!.id, game_id: gameId });
    assert.equal((await ann!.client.next('res_dice_update')).status, '0', "a roll in Bob's name");
    assert.equal((await seat(ann!, gameId, 1).roll()).status, '1');
    // A seat leaves only itself: Ann cannot make Bob leave.
    ann!.client.emit('req_leave_game', { ...ann!.auth, user_id: ann!.id, game_id: gameId, turn_id: '2' });
    await bob!.client.nothing('res_leave_game');
  });

  test('video calls exist only between the two players of a two-player match', async () => {
    const players = await Promise.all(['P1', 'P2', 'P3', 'P4'].map((n) => gamer(t, n)));
    const { gameId } = await tableMatch(players, ['R', 'B', 'Y', 'G'], '4');
    players[0]!.client.emit('req_videocall', { from_user_id: players[0]!.id, to_usr_id: players[1]!.id, game_id: gameId });
    assert.equal((await players[0]!.client.next('res_videocall')).status, '0');
    await players[1]!.client.nothing('res_videocall', 50);
  });
});

describe('malformed input and floods', () => {
  let t: TestServer;
  let ann: Gamer;
  before(async () => {
    t = await startGameServer({ QUILLOP_SOCKET_EVENTS_PER_SECOND: '20', QUILLOP_SOCKET_EVENT_BURST: '40' });
    ann = await gamer(t, 'Ann');
  });
  after(() => t.close());

  test('malformed payloads are dropped without an answer and the connection keeps working', async () => {
    const valid = { user_id: ann.id, ...ann.auth };
    const cases: [string, unknown][] = [
      ['text that is not JSON', '{"user_id": "1", '],
      ['a JSON array', [ann.id, ann.auth.session_id, ann.auth.token]],
      ['a JSON text of an array', JSON.stringify([valid])],
      ['a number', 42],
      ['null', null],
      ['no argument', undefined],
      ['a missing member', { user_id: ann.id, token: ann.auth.token }],
      ['a member as a number', { ...valid, user_id: Number(ann.id) }],
      ['a member as an object', { ...valid, token: { $ne: '' } }],
      ['an oversized member', { ...valid, session_id: 's'.repeat(5000) }],
      ['a user id that is no number', { ...valid, user_id: '1 OR 1=1' }],
    ];
    for (const [what, body] of cases) {
      if (body === undefined) ann.client.socket.emit('req_enter_gamearea');
      else ann.client.emit('req_enter_gamearea', body);
      await ann.client.nothing('res_enter_gamearea', 30).catch((err) => assert.fail(`${what}: ${err.message}`));
    }
    ann.client.emit('req_chat', {
      ...ann.auth,
      user_id: ann.id,
      game_id: 'a'.repeat(24),
      message: 'm'.repeat(501),
      from_name: 'A',
      imoji_id: '-1',
    });
    ann.client.emit('no_such_event', valid);
    ann.client.emit('__proto__', valid);
    await ann.client.nothing('res_chat', 50);
    // The same object as a JSON text is the request itself.
    ann.client.emit('req_enter_gamearea', JSON.stringify(valid));
    assert.equal((await ann.client.next('res_enter_gamearea')).status, '1');
  });

  test('a packet too large closes only its own connection', async () => {
    const big = await gamer(t, 'Big');
    const closed = new Promise<string>((resolve) => big.client.socket.once('disconnect', resolve));
    big.client.emit('req_chat', {
      ...big.auth,
      user_id: big.id,
      game_id: 'a'.repeat(24),
      message: 'x'.repeat(100_000),
      from_name: 'B',
      imoji_id: '-1',
    });
    assert.match(await closed, /transport close|parse error/);
    ann.client.emit('req_enter_gamearea', { user_id: ann.id, ...ann.auth });
    assert.equal((await ann.client.next('res_enter_gamearea')).status, '1');
  });

  test('a flood is cut to the allowance, and a connection that keeps flooding is closed', async () => {
    const flooder = await Client.connect(t.url);
    const answers: unknown[] = [];
    flooder.socket.on('res_dice_update', (a: unknown) => answers.push(a));
    const unbound = { turn_id: '1', dice_value: '6', user_id: '1', game_id: 'a'.repeat(24) };
    for (let i = 0; i < 200; i++) flooder.emit('req_dice_update', unbound);
    await new Promise((r) => setTimeout(r, 500));
    assert.ok(answers.length >= 40 && answers.length <= 60, `${answers.length} answered of 200`);

    const closed = new Promise<string>((resolve) => flooder.socket.once('disconnect', resolve));
    for (let i = 0; i < 1000; i++) flooder.emit('req_dice_update', unbound);
    assert.equal(await closed, 'io server disconnect');
    ann.client.emit('req_enter_gamearea', { user_id: ann.id, ...ann.auth });
    assert.equal((await ann.client.next('res_enter_gamearea')).status, '1');
  });
});
