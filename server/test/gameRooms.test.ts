// Private rooms, challenges and buddy requests: who hears what, and what each answer holds.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { ROOM_CODE_ALPHABET } from '../src/game/seating.js';
import type { TestServer } from './helpers.js';
import { type Gamer, gamer, startGameServer } from './gameHelpers.js';

function createRoom(g: Gamer, fields: Record<string, string> = {}) {
  g.client.emit('req_create_private_table', {
    ...g.auth,
    user_id: g.id,
    table_type: '4',
    color_code: 'R',
    entry_fee: '300',
    room_name: 'Friday night',
    ...fields,
  });
  return g.client.next('res_create_private_table');
}

function joinRoom(g: Gamer, code: string, colour = 'R') {
  g.client.emit('req_join_private_table', { ...g.auth, game_code: code, color_code: colour, table_type: '4' });
}

const ids = (answer: any) => answer.result.players.map((p: any) => p.user_id);

describe('private rooms', () => {
  let t: TestServer;
  before(async () => {
    t = await startGameServer({ QUILLOP_ROOM_CODE_ATTEMPTS: '3' });
  });
  after(() => t.close());

  test("a creator, two joiners, a leave and the creator's start", async () => {
    const [host, joe, kim, eve] = await Promise.all(['Hal', 'Joe', 'Kim', 'Eve'].map((n) => gamer(t, n)));
    const created = await createRoom(host!, { color_code: 'G' });
    assert.equal(created.status, '1');
    const { game_code: code, game_id: gameId } = created.result;
    assert.match(code, new RegExp(`^[${ROOM_CODE_ALPHABET}]{6}$`));
    assert.deepEqual(
      { ...created.result, game_code: '', game_id: '', players: ids(created) },
      {
        game_code: '',
        game_id: '',
        room_name: 'Friday night',
        entry_fee: '300',
        player_id: host!.id,
        max_player: '4',
        players: [host!.id],
      },
    );

    // A code is read aloud: typed in lower case, in two groups, with spaces around, it still finds the room.
    joinRoom(joe!, ` ${code.slice(0, 3).toLowerCase()} - ${code.slice(3).toLowerCase()} `, 'G');
    for (const g of [host!, joe!]) {
      const joined = await g.client.next('res_join_private_table');
      assert.deepEqual(
        [joined.result.game_id, joined.result.player_id, joined.result.room_name, joined.result.game_code],
        [gameId, host!.id, 'Friday night', code],
      );
      assert.deepEqual(
        joined.result.players.map((p: any) => [p.user_id, p.color_code]),
        [
          [host!.id, 'G'],
          [joe!.id, 'B'],
        ],
      );
    }
    joinRoom(kim!, code);
    for (const g of [host!, joe!, kim!])
      assert.deepEqual(ids(await g.client.next('res_join_private_table')), [host!.id, joe!.id, kim!.id]);
    await eve!.client.nothing('res_join_private_table', 50);

    // Only the creator starts the match.
    joe!.client.emit('req_game_start', { ...joe!.auth, user_id: joe!.id, game_id: gameId });
    await joe!.client.nothing('res_game_start');

    joe!.client.emit('req_leave_private_table', { ...joe!.auth, user_id: joe!.id, game_id: gameId });
    for (const g of [host!, joe!, kim!]) {
      const left = await g.client.next('res_leave_private_table');
      assert.equal(left.result.user_id, joe!.id);
      assert.equal(left.result.player_id, host!.id);
      assert.deepEqual(ids(left), [host!.id, kim!.id]);
    }
    host!.client.emit('req_game_start', { ...host!.auth, user_id: host!.id, game_id: gameId });
    for (const g of [host!, kim!]) {
      const start = await g.client.next('res_game_start');
      assert.deepEqual(start.result.game_players, [
        { player_id: host!.id, color_code: 'G', turn_id: '1' },
        { player_id: kim!.id, color_code: 'R', turn_id: '2' },
      ]);
      assert.deepEqual(
        start.result.players.map((p: any) => p.coins),
        ['1700', '1700'],
      );
    }
    await joe!.client.nothing('res_game_start', 50);
    // The room has become a match: its code admits no one.
    joinRoom(eve!, code);
    assert.equal((await eve!.client.next('res_join_private_table')).status, '0');
  });

  test("the creator's leave closes the room for everyone in it", async () => {
    const [host, joe] = await Promise.all(['Hal', 'Joe'].map((n) => gamer(t, n)));
    const { game_code: code, game_id: gameId } = (await createRoom(host!)).result;
    joinRoom(joe!, code);
    await joe!.client.next('res_join_private_table');
    host!.client.emit('req_leave_private_table', { ...host!.auth, user_id: host!.id, game_id: gameId });
    for (const g of [host!, joe!]) {
      const closed = await g.client.next('res_leave_private_table');
      assert.deepEqual([closed.result.user_id, closed.result.player_id, closed.result.players], [host!.id, host!.id, []]);
    }
    joinRoom(joe!, code);
    assert.equal((await joe!.client.next('res_join_private_table')).status, '0');
  });

  test('a room holds four; an empty name is "Private Room"; unknown codes are limited per player', async () => {
    const players = await Promise.all(['A1', 'A2', 'A3', 'A4', 'A5'].map((n) => gamer(t, n)));
    const created = await createRoom(players[0]!, { room_name: '' });
    assert.equal(created.result.room_name, 'Private Room');
    for (const g of players.slice(1, 4)) {
      joinRoom(g, created.result.game_code);
      assert.equal((await g.client.next('res_join_private_table')).status, '1');
    }
    joinRoom(players[4]!, created.result.game_code);
    assert.equal((await players[4]!.client.next('res_join_private_table')).status, '0', 'a fifth player');

    const guesser = players[4]!;
    for (const guess of ['AAAAAA', 'BBBBBB', 'CCCCCC']) {
      joinRoom(guesser, guess);
      const refused = await guesser.client.next('res_join_private_table');
      assert.deepEqual([refused.status, refused.result.message], ['0', 'room not found']);
    }
    // Over the limit even a real code is refused, until the minute has passed.
    const open = await createRoom(await gamer(t, 'Other'));
    joinRoom(guesser, open.result.game_code);
    assert.match((await guesser.client.next('res_join_private_table')).result.message, /too many/);
  });
});

describe('buddies and challenges', () => {
  let t: TestServer;
  before(async () => {
    t = await startGameServer();
  });
  after(() => t.close());

  test('a buddy request reaches only the asked player, and the answer only the one who answers', async () => {
    const [ann, bob, cat] = await Promise.all(['Ann', 'Bob', 'Cat'].map((n) => gamer(t, n)));
    ann.client.emit('req_buddy_request', { ...ann.auth, friend_id: bob!.id });
    const asked = await bob!.client.next('res_buddy_request');
    assert.equal(asked.status, '1');
    assert.equal(asked.result.friend_id, bob!.id);
    assert.equal(asked.result.requests.length, 1);
    const [request] = asked.result.requests;
    assert.match(request.id, /^\d+$/);
    assert.deepEqual([request.first_name, request.from_user_id, request.to_user_id], ['Ann', ann!.id, bob!.id]);
    assert.match(request.user_image, /\/api\/avatars\/[0-9a-f]{32}\.png$/);
    await Promise.all([ann!.client.nothing('res_buddy_request'), cat!.client.nothing('res_buddy_request')]);

    // Cat asks too; Bob's list now holds both, oldest first.
    cat!.client.emit('req_buddy_request', { ...cat!.auth, friend_id: bob!.id });
    assert.deepEqual(
      (await bob!.client.next('res_buddy_request')).result.requests.map((r: any) => r.first_name),
      ['Ann', 'Cat'],
    );

    bob!.client.emit('req_accept_buddy', { ...bob!.auth, from_user_id: ann!.id, to_user_id: bob!.id, request_status: 'A' });
    const answered = await bob!.client.next('res_accept_buddy');
    assert.deepEqual(
      answered.result.requests.map((r: any) => [r.name, r.from_user_id, r.to_user_id]),
      [['Cat', cat!.id, bob!.id]],
    );
    await ann!.client.nothing('res_accept_buddy');
    const buddies = await t.server.context.store.listBuddies(Number(ann!.id));
    assert.deepEqual(
      buddies.map((b) => String(b.id)),
      [bob!.id],
    );

    // Answering for someone else is refused without effect.
    ann!.client.emit('req_accept_buddy', { ...ann!.auth, from_user_id: cat!.id, to_user_id: bob!.id, request_status: 'A' });
    await ann!.client.nothing('res_accept_buddy');
    assert.equal((await t.server.context.store.pendingBuddyRequests(Number(bob!.id))).length, 1);
  });

  test('a challenge: a room for the challenger, a pending challenge for the buddy, and the way in', async () => {
    const [ann, bob, cat] = await Promise.all(['Ann', 'Bob', 'Cat'].map((n) => gamer(t, n)));
    const store = t.server.context.store;
    await store.requestBuddy(Number(ann!.id), Number(bob!.id), t.clock.now);
    await store.answerBuddyRequest(Number(ann!.id), Number(bob!.id), true, t.clock.now);

    const room = await createRoom(ann!, { entry_fee: '500', room_name: 'Private Room' });
    const code = room.result.game_code;
    ann!.client.emit('req_challange_request', { ...ann!.auth, friend_id: bob!.id, game_code: code, user_id: ann!.id });
    const challenged = await bob!.client.next('res_challange_request');
    assert.deepEqual(
      challenged.result.requests.map((r: any) => [r.from_user_id, r.first_name, r.to_user_id, r.game_code]),
      [[ann!.id, 'Ann', bob!.id, code]],
    );
    // Cat is no buddy of Ann's: no challenge reaches her.
    ann!.client.emit('req_challange_request', { ...ann!.auth, friend_id: cat!.id, game_code: code, user_id: ann!.id });
    await Promise.all([cat!.client.nothing('res_challange_request'), ann!.client.nothing('res_challange_request')]);

    const accept = () =>
      bob!.client.emit('req_accept_challange', {
        ...bob!.auth,
        from_user_id: ann!.id,
        to_user_id: bob!.id,
        request_status: 'A',
        game_code: code,
      });
    accept();
    const accepted = await bob!.client.next('res_accept_challange');
    assert.deepEqual(accepted.result, { game_status: 'open', game_code: code, requests: [] });
    // The accepting game always asks for red; the challenger has it, so the colour facing it.
    joinRoom(bob!, code, 'R');
    const joined = await ann!.client.next('res_join_private_table');
    assert.deepEqual(
      joined.result.players.map((p: any) => [p.user_id, p.color_code]),
      [
        [ann!.id, 'R'],
        [bob!.id, 'Y'],
      ],
    );

    // A challenge answered once is gone: answering again joins nothing.
    accept();
    assert.equal((await bob!.client.next('res_accept_challange')).result.game_status, 'closed');
  });

  test("nobody answers a challenge that is not theirs", async () => {
    const [ann, bob, cat] = await Promise.all(['Ann', 'Bob', 'Cat'].map((n) => gamer(t, n)));
    const store = t.server.context.store;
    await store.requestBuddy(Number(ann!.id), Number(bob!.id), t.clock.now);
    await store.answerBuddyRequest(Number(ann!.id), Number(bob!.id), true, t.clock.now);
    const code = (await createRoom(ann!, { entry_fee: '500' })).result.game_code;
    ann!.client.emit('req_challange_request', { ...ann!.auth, friend_id: bob!.id, game_code: code, user_id: ann!.id });
    await bob!.client.next('res_challange_request');

    const answer = (g: Gamer, to: string) =>
      g.client.emit('req_accept_challange', {
        ...g.auth,
        from_user_id: ann!.id,
        to_user_id: to,
        request_status: 'A',
        game_code: code,
      });
    // Cat answers in Bob's name: refused, with no answer at all.
    answer(cat!, bob!.id);
    await Promise.all([cat!.client.nothing('res_accept_challange'), bob!.client.nothing('res_accept_challange')]);
    // Cat answers in her own name: she holds no such challenge, so nothing opens for her.
    answer(cat!, cat!.id);
    assert.deepEqual((await cat!.client.next('res_accept_challange')).result, {
      game_status: 'closed',
      game_code: code,
      requests: [],
    });
    // Bob's challenge is still his to accept.
    answer(bob!, bob!.id);
    assert.equal((await bob!.client.next('res_accept_challange')).result.game_status, 'open');
  });
});
