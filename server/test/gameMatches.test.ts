// Public tables and their matches, from "req_create_table" to "res_end_game", with the coins and
// results checked in the store.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import type { TestServer } from './helpers.js';
import {
  FLAT_OUT_ENV,
  type Gamer,
  chooser,
  coinsOf,
  devicesOf,
  gamer,
  playOut,
  seat,
  type Step,
  setCoins,
  startGameServer,
  tableMatch,
  takeStep,
} from './gameHelpers.js';

async function statsOf(t: TestServer, g: Gamer) {
  const account = (await t.server.context.store.getAccount(Number(g.id)))!;
  return { coins: account.coins, wins: account.onlineWins, losses: account.onlineLosses, xp: account.xpPoints };
}

describe('public tables and their matches', () => {
  let t: TestServer;
  before(async () => {
    // Every match starts on a six and a three; the server's own dice follow.
    t = await startGameServer({ ...FLAT_OUT_ENV, QUILLOP_TEST_DICE: '6,3', QUILLOP_ALLOW_TEST_DICE: '1' });
  });
  after(() => t.close());

  test('a two-seat table fills, starts, relays every step and pays the pot to the winner once', async () => {
    const ann = await gamer(t, 'Ann');
    const bob = await gamer(t, 'Bob');
    ann.client.emit('req_create_table', { ...ann.auth, table_type: '2', user_id: ann.id, color_code: 'R', entry_fee: '100' });
    const waiting = await ann.client.next('res_create_table');
    assert.equal(waiting.status, '1');
    assert.deepEqual(
      {
        ...waiting.result,
        game_id: '',
        players: waiting.result.players.map((p: any) => [p.first_name, p.xp_level, p.color_code]),
      },
      {
        game_id: '',
        game_status: 'W',
        player_id: ann.id,
        max_player: '2',
        entry_fee: '100',
        pending_time: '30',
        players: [['Ann', '1', 'R']],
      },
    );
    assert.match(waiting.result.players[0].user_image, /^http:\/\/127\.0\.0\.1:\d+\/api\/avatars\/[0-9a-f]{32}\.png$/);

    // Bob asks for red too and gets the colour facing it; both hear that the table is complete and
    // that Ann, the first seat, starts it.
    bob.client.emit('req_create_table', { ...bob.auth, table_type: '2', user_id: bob.id, color_code: 'R', entry_fee: '100' });
    for (const g of [ann, bob]) {
      const full = await g.client.next('res_create_table');
      assert.equal(full.result.game_status, 'C');
      assert.equal(full.result.game_id, waiting.result.game_id);
      assert.equal(full.result.player_id, ann.id);
      assert.deepEqual(
        full.result.players.map((p: any) => p.color_code),
        ['R', 'Y'],
      );
    }
    const gameId = waiting.result.game_id;
    bob.client.emit('req_game_start', { ...bob.auth, user_id: bob.id, game_id: gameId });
    await bob.client.nothing('res_game_start');
    ann.client.emit('req_game_start', { ...ann.auth, user_id: ann.id, game_id: gameId });
    const starts = await Promise.all([ann, bob].map((g) => g.client.next('res_game_start')));
    assert.deepEqual(starts[1], starts[0], 'both hear the same start');
    const start = starts[0];
    {
      assert.match(start.result.dice_commit, /^[0-9a-f]{64}$/);
      assert.deepEqual(start.result.game_players, [
        { player_id: ann.id, color_code: 'R', turn_id: '1' },
        { player_id: bob.id, color_code: 'Y', turn_id: '2' },
      ]);
      assert.deepEqual(
        start.result.players.map((p: any) => [p.first_name, p.coins, p.xp_level]),
        [
          ['Ann', '1900', '1'],
          ['Bob', '1900', '1'],
        ],
      );
    }
    assert.equal(await coinsOf(t, ann.id), 1900);

    // Ann's turn, on the dice this server forces for the start of every match (6, then 3): every
    // step reaches both players, the sender's echo included, naming the sender.
    const devices = devicesOf([ann, bob], start);
    const bobSeat = seat(bob, gameId, 2);
    assert.equal((await bobSeat.roll()).status, '0', "not Bob's turn");
    const echoes = [];
    for (const step of [{ roll: 6 }, { move: [0, 'SpawnR0'] }, { roll: 3 }, { move: [0, 'Ring00'] }, 'end'] as Step[]) {
      echoes.push((await takeStep(devices, gameId, step)).result);
    }
    assert.deepEqual(echoes[0], { user_id: ann.id, turn_id: '1', dice_value: '6', game_id: gameId, roll_index: '1' });
    assert.deepEqual(echoes[1], {
      user_id: ann.id,
      turn_id: '1',
      dice_value: '6',
      token_id: '0',
      origin_value: 'SpawnR0',
      game_id: gameId,
    });
    assert.deepEqual(echoes[4], { user_id: ann.id, turn_id: '1', game_id: gameId });
    const annSeat = seat(ann, gameId, 1);
    assert.equal((await annSeat.roll()).status, '0', "not Ann's turn any more");

    // The rest is played out on the server's own dice; the first to bring four tokens home wins.
    const { results } = await playOut(devices, gameId, { pick: chooser(1) });
    const winner = results[0].result.players[0].player_id === ann.id ? ann : bob;
    const loser = winner === ann ? bob : ann;
    for (const result of results) {
      assert.deepEqual(result.result.players, [
        { player_id: winner.id, coins_won: '200' },
        { player_id: loser.id, coins_won: '0' },
      ]);
      assert.equal(result.result.user_id, winner.id, 'the winner reported the end');
    }
    // The other device reports the end as well: it is too late to change anything.
    seat(loser, gameId, loser === ann ? 1 : 2).endGame([loser, winner]);
    assert.equal((await loser.client.next('res_end_game')).status, '0');
    assert.deepEqual(await statsOf(t, winner), { coins: 2100, wins: 1, losses: 0, xp: 50 });
    assert.deepEqual(await statsOf(t, loser), { coins: 1900, wins: 0, losses: 1, xp: 10 });
  });

  test('a four-seat match: turns ascend around the board, departed seats are skipped, leaves end it', async () => {
    const [a, b, c, d] = await Promise.all(['Ada', 'Ben', 'Cid', 'Dot'].map((n) => gamer(t, n)));
    // Ada sits first on blue; Ben asks for blue too and gets green, the colour facing it.
    const { gameId, start } = await tableMatch([a!, b!, c!, d!], ['B', 'B', 'Y', 'R'], '250');
    assert.deepEqual(
      start.result.game_players.map((p: any) => [p.player_id, p.color_code, p.turn_id]),
      [
        [a!.id, 'B', '1'],
        [c!.id, 'Y', '2'],
        [b!.id, 'G', '3'],
        [d!.id, 'R', '4'],
      ],
    );
    assert.deepEqual(
      start.result.players.map((p: any) => p.first_name),
      ['Ada', 'Cid', 'Ben', 'Dot'],
    );
    const [s1, s3, s4] = [seat(a!, gameId, 1), seat(b!, gameId, 3), seat(d!, gameId, 4)];
    const devices = devicesOf([a!, b!, c!, d!], start);
    for (const step of [{ roll: 6 }, { move: [0, 'SpawnB0'] }, { roll: 3 }, { move: [0, 'Ring13'] }, 'end'] as Step[]) {
      await takeStep(devices, gameId, step);
    }
    // Ben (turn 3) leaves during Cid's turn: the turn stays with Cid; three seats still play.
    s3.leave();
    for (const g of [a!, b!, c!, d!]) {
      const left = await g.client.next('res_leave_game');
      assert.equal(left.result.turn_id, '3');
      assert.deepEqual(
        left.result.players.map((p: any) => p.player_id),
        [a!.id, c!.id, d!.id],
      );
    }
    for (const dev of devices) dev.model.leftMatch(3);
    assert.equal((await s3.roll()).status, '0', 'a departed seat plays no more');
    // Cid plays a turn; past Ben (gone), the turn is Dot's, who leaves during it.
    await playOut(devices, gameId, { pick: chooser(4), check: true, until: (m) => m.turnId !== 2 });
    assert.equal(devices[0]!.model.turnId, 4);
    assert.equal((await s4.roll()).status, '1');
    s4.leave();
    for (const g of [a!, c!, d!]) {
      assert.deepEqual(
        (await g.client.next('res_leave_game')).result.players.map((p: any) => p.player_id),
        [a!.id, c!.id],
      );
    }
    // Ada leaves too: Cid, the last seat playing, takes the pot; the departed follow, the last to leave first.
    s1.leave();
    const remaining = [a!, c!];
    for (const g of remaining) {
      await g.client.next('res_leave_game', (r) => r.result.user_id === a!.id);
      const result = await g.client.next('res_end_game');
      assert.deepEqual(
        result.result.players.map((p: any) => [p.player_id, p.coins_won]),
        [
          [c!.id, '1000'],
          [a!.id, '0'],
          [d!.id, '0'],
          [b!.id, '0'],
        ],
      );
    }
    for (const g of [b!, d!]) await g.client.nothing('res_end_game');
    assert.deepEqual(await Promise.all([a!, b!, c!, d!].map((g) => coinsOf(t, g.id))), [1750, 1750, 2000 - 250 + 1000, 1750]);
    assert.deepEqual((await statsOf(t, c!)).wins, 1);
  });

  test('a two-seat match whose player leaves during their own turn goes to the other', async () => {
    const ann = await gamer(t, 'Ann');
    const bob = await gamer(t, 'Bob');
    const { gameId } = await tableMatch([ann, bob], ['G', 'B'], '40');
    seat(ann, gameId, 1).leave();
    for (const g of [ann, bob]) {
      const left = await g.client.next('res_leave_game');
      assert.deepEqual([left.result.turn_id, left.result.players.length], ['1', 1]);
      const result = await g.client.next('res_end_game');
      assert.deepEqual(result.result.players, [
        { player_id: bob.id, coins_won: '80' },
        { player_id: ann.id, coins_won: '0' },
      ]);
    }
    // The remaining device reports the end it was shown: nothing is paid twice.
    seat(bob, gameId, 2).endGame([bob, ann]);
    assert.equal((await bob.client.next('res_end_game')).status, '0');
    assert.deepEqual([await coinsOf(t, bob.id), await coinsOf(t, ann.id)], [2040, 1960]);
  });

  test('a player whose game asks for a new table while its seat is held in a match leaves that match', async () => {
    const ann = await gamer(t, 'Ann');
    const bob = await gamer(t, 'Bob');
    await tableMatch([ann, bob], ['R', 'Y'], '42');
    ann.client.emit('req_create_table', { ...ann.auth, table_type: '2', user_id: ann.id, color_code: 'R', entry_fee: '43' });
    assert.equal((await bob.client.next('res_leave_game')).result.user_id, ann.id);
    assert.equal((await bob.client.next('res_end_game')).result.players[0].player_id, bob.id);
    assert.equal((await ann.client.next('res_create_table')).result.game_status, 'W');
  });

  test('a table fee above the balance is refused, and a player who spent it meanwhile loses the seat at the start', async () => {
    const ann = await gamer(t, 'Ann');
    const bob = await gamer(t, 'Bob');
    ann.client.emit('req_create_table', { ...ann.auth, table_type: '2', user_id: ann.id, color_code: 'R', entry_fee: '2001' });
    assert.equal((await ann.client.next('res_create_table')).status, '0');

    for (const g of [ann, bob]) {
      g.client.emit('req_create_table', { ...g.auth, table_type: '2', user_id: g.id, color_code: 'R', entry_fee: '500' });
      // Seated one after the other, so Ann holds the first seat.
      await g.client.next('res_create_table');
    }
    const full = await ann.client.next('res_create_table', (b) => b.result.game_status === 'C');
    await setCoins(t, bob.id, 499);
    ann.client.emit('req_game_start', { ...ann.auth, user_id: ann.id, game_id: full.result.game_id });
    assert.equal((await bob.client.next('res_leave_table')).status, '1');
    const back = await ann.client.next('res_create_table', (b) => b.result.game_status === 'W');
    assert.deepEqual(
      back.result.players.map((p: any) => p.user_id),
      [ann.id],
    );
    await ann.client.nothing('res_game_start');
    assert.deepEqual([await coinsOf(t, ann.id), await coinsOf(t, bob.id)], [2000, 499]);
  });

  test("leaving a table tells the leaver and redraws the others' seats", async () => {
    const [a, b, c] = await Promise.all(['Ada', 'Ben', 'Cid'].map((n) => gamer(t, n)));
    for (const g of [a!, b!, c!]) {
      g.client.emit('req_create_table', { ...g.auth, table_type: '4', user_id: g.id, color_code: 'R', entry_fee: '77' });
      await g.client.next('res_create_table');
    }
    const gameId = (await a!.client.next('res_create_table', (r) => r.result.players.length === 3)).result.game_id;
    a!.client.emit('req_leave_table', { ...a!.auth, game_id: gameId });
    assert.deepEqual(await a!.client.next('res_leave_table'), { status: '1', result: { game_id: gameId } });
    const redrawn = await b!.client.next('res_create_table', (r) => r.result.players.length === 2);
    assert.equal(redrawn.result.game_status, 'W');
    assert.equal(redrawn.result.player_id, b!.id, "the next seat is the table's first now");
    // A leave for a table one no longer sits at is refused.
    a!.client.emit('req_leave_table', { ...a!.auth, game_id: gameId });
    assert.equal((await a!.client.next('res_leave_table')).status, '0');
  });
});

describe('the clocks of tables and matches', () => {
  let t: TestServer;
  before(async () => {
    t = await startGameServer({
      QUILLOP_TABLE_PENDING_SECONDS: '1',
      QUILLOP_TABLE_START_SECONDS: '1',
      QUILLOP_GRACE_SECONDS: '1',
    });
  });
  after(() => t.close());

  test('a table that does not fill in time is closed with "E"', async () => {
    const ann = await gamer(t, 'Ann');
    ann.client.emit('req_create_table', { ...ann.auth, table_type: '4', user_id: ann.id, color_code: 'R', entry_fee: '10' });
    const waiting = await ann.client.next('res_create_table');
    assert.equal(waiting.result.pending_time, '1');
    const closed = await ann.client.next('res_create_table', (b) => b.result.game_status === 'E', 6000);
    assert.equal(closed.result.game_id, waiting.result.game_id);
    ann.client.emit('req_create_table', { ...ann.auth, table_type: '4', user_id: ann.id, color_code: 'R', entry_fee: '10' });
    assert.notEqual((await ann.client.next('res_create_table')).result.game_id, waiting.result.game_id);
  });

  test('a full table whose first seat never asks is started by the server', async () => {
    const ann = await gamer(t, 'Ann');
    const bob = await gamer(t, 'Bob');
    for (const g of [ann, bob]) {
      g.client.emit('req_create_table', { ...g.auth, table_type: '2', user_id: g.id, color_code: 'B', entry_fee: '11' });
      // Seated one after the other, so Ann holds the first seat.
      await g.client.next('res_create_table');
    }
    const start = await bob.client.next('res_game_start', () => true, 6000);
    assert.deepEqual(
      start.result.game_players.map((p: any) => p.player_id),
      [ann.id, bob.id],
    );
  });

  test('a player whose connection drops leaves after the grace period unless back in time', async () => {
    const ann = await gamer(t, 'Ann');
    const bob = await gamer(t, 'Bob');
    const { gameId } = await tableMatch([ann, bob], ['R', 'Y'], '12');
    ann.client.close();
    assert.deepEqual((await bob.client.next('res_disconnect')).result, { user_id: ann.id, game_id: gameId });
    // Back on a new connection within the second: still in the match.
    const { Client } = await import('./gameHelpers.js');
    const again = await Client.connect(t.url);
    again.emit('req_enter_gamearea', { user_id: ann.id, ...ann.auth });
    await again.next('res_enter_gamearea');
    await bob.client.nothing('res_leave_game', 1500);
    assert.equal((await seat({ ...ann, client: again }, gameId, 1).roll()).status, '1');

    bob.client.close();
    const left = await again.next('res_leave_game', () => true, 4000);
    assert.equal(left.result.user_id, bob.id);
    assert.equal((await again.next('res_end_game')).result.players[0].player_id, ann.id);
    again.close();
  });
});
