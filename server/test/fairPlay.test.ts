// Fair play over real connections: the server holds the board and rolls the dice, a device's claims
// decide nothing, every roll can be checked after the match from the revealed seed, and a device out
// of step is brought back to the server's board.
import assert from 'node:assert/strict';
import { createHash, createHmac } from 'node:crypto';
import { after, before, describe, test } from 'node:test';
import type { TestServer } from './helpers.js';
import {
  Client,
  type Device,
  FLAT_OUT_ENV,
  chooser,
  coinsOf,
  devicesOf,
  gamer,
  playOut,
  seat,
  type Step,
  startGameServer,
  tableMatch,
  takeStep,
} from './gameHelpers.js';

/**
 * The dice of a match checked the way server/README.md tells a player to, with nothing but the
 * events the device received: the seed must hash to the commitment, and every roll must be the one
 * derived from the seed, the contributions and its index. Gives the first roll that does not match.
 */
function checkDice(commit: string, end: any, played: Map<number, number>): { commitMatches: boolean; firstMismatch: number | null } {
  const seed = Buffer.from(end.dice_seed, 'hex');
  const commitMatches = createHash('sha256').update(seed).digest('hex') === commit;
  const contributions = [...end.dice_entropy]
    .sort((a: any, b: any) => Number(a.turn_id) - Number(b.turn_id))
    .map((c: any) => `${c.turn_id}=${c.entropy}`)
    .join(',');
  const rollOf = (n: number) => {
    let h = createHmac('sha256', seed).update(`${contributions}:${n}`).digest();
    for (;;) {
      const fair = h.find((byte) => byte < 252);
      if (fair !== undefined) return 1 + (fair % 6);
      h = createHmac('sha256', seed).update(h).digest();
    }
  };
  const indexes = [...played.keys()].sort((a, b) => a - b);
  return { commitMatches, firstMismatch: indexes.find((n) => rollOf(n) !== played.get(n)) ?? null };
}

describe('bots play whole matches on the server-rolled dice', () => {
  let t: TestServer;
  before(async () => {
    t = await startGameServer(FLAT_OUT_ENV);
  });
  after(() => t.close());

  test('a device that reports dice of its choice and runs its tokens home on its first turn is refused and wins nothing', async () => {
    const [ann, bob] = await Promise.all(['Ann', 'Bob'].map((n) => gamer(t, n)));
    const { gameId, start } = await tableMatch([ann!, bob!], ['R', 'Y'], '500');
    const cheat = seat(ann!, gameId, 1);
    // It claims a 1; the server draws the roll, and both devices get the server's value.
    const rolled = await cheat.roll('1');
    assert.equal(rolled.result.roll_index, '1');
    assert.deepEqual((await bob!.client.next('res_dice_update')).result, rolled.result);
    // Its tokens stand in spawn, not on the last square of the home column: every move is refused,
    // and its device is sent the board as it is.
    for (let token = 0; token < 4; token++) {
      assert.equal((await cheat.move(1, 'HomeR5', token)).status, '0');
      const board = (await ann!.client.next('res_board_state')).result;
      assert.deepEqual(
        board.tokens.filter((x: any) => x.turn_id === '1').map((x: any) => x.node),
        ['SpawnR0', 'SpawnR1', 'SpawnR2', 'SpawnR3'],
      );
    }
    assert.equal((await cheat.roll('1')).status, '0', 'no second roll');
    cheat.endGame([ann!, bob!]);
    assert.equal((await ann!.client.next('res_end_game')).status, '0', 'the match is not over');
    assert.deepEqual([await coinsOf(t, ann!.id), await coinsOf(t, bob!.id)], [1500, 1500]);
    for (const event of ['res_move_update', 'res_end_game']) await bob!.client.nothing(event, 50);

    // The match goes on until it is really decided: the cheat leaves, and the pot is Bob's.
    cheat.leave();
    const end = (await bob!.client.next('res_end_game')).result;
    assert.deepEqual(end.players, [
      { player_id: bob!.id, coins_won: '1000' },
      { player_id: ann!.id, coins_won: '0' },
    ]);
    assert.deepEqual([await coinsOf(t, ann!.id), await coinsOf(t, bob!.id)], [1500, 2500]);
    const played = new Map([[1, Number(rolled.result.dice_value)]]);
    assert.deepEqual(checkDice(start.result.dice_commit, end, played), { commitMatches: true, firstMismatch: null });
  });

  for (const [seats, colours] of [
    [2, ['R', 'Y']],
    [4, ['G', 'R', 'B', 'Y']],
  ] as const) {
    test(`a ${seats}-seat match to settlement: every device's board is the server's after every step, and every roll checks out`, async () => {
      const players = await Promise.all(colours.map((c) => gamer(t, `Bot${c}`)));
      const { gameId, start } = await tableMatch(players, [...colours], '100');
      assert.match(start.result.dice_commit, /^[0-9a-f]{64}$/);
      const devices = devicesOf(players, start);
      for (const d of devices) {
        d.gamer.client.emit('req_dice_entropy', {
          ...d.gamer.auth,
          user_id: d.gamer.id,
          game_id: gameId,
          entropy: createHash('md5').update(d.gamer.id).digest('hex'),
        });
      }
      for (const d of devices) for (let i = 0; i < seats; i++) assert.equal((await d.gamer.client.next('res_dice_entropy')).status, '1');

      const { results, rolls, steps } = await playOut(devices, gameId, { pick: chooser(seats), check: true });
      const model = devices[0]!.model;
      const ranked = [...model.finishOrder, ...model.seats.filter((s) => !s.finished).map((s) => s.turnId)].map(
        (turnId) => model.seatOf(turnId).userId,
      );
      const pot = 100 * seats;
      for (const r of results) {
        assert.deepEqual(
          r.result.players,
          ranked.map((id, place) => ({ player_id: id, coins_won: place === 0 ? String(pot) : '0' })),
        );
      }
      assert.ok(steps > 100 && rolls.size > 50, `${steps} steps`);
      const end = results[0].result;
      assert.equal(end.dice_entropy.length, seats);
      assert.deepEqual(checkDice(start.result.dice_commit, end, rolls), { commitMatches: true, firstMismatch: null });
      const altered = new Map(rolls);
      altered.set(17, (rolls.get(17)! % 6) + 1);
      assert.deepEqual(checkDice(start.result.dice_commit, end, altered), { commitMatches: true, firstMismatch: 17 });

      // Settled once: a late report changes nothing.
      seat(players[1]!, gameId, devices.find((d) => d.gamer === players[1])!.turnId).endGame(players);
      assert.equal((await players[1]!.client.next('res_end_game')).status, '0');
      const balances = await Promise.all(players.map((p) => coinsOf(t, p.id)));
      assert.deepEqual(
        balances,
        players.map((p) => (p.id === ranked[0] ? 2000 - 100 + pot : 1900)),
      );
      const audit = (await t.server.context.store.diceAudit(gameId))!;
      assert.equal(audit.commitment, start.result.dice_commit);
      assert.deepEqual(
        audit.rolls.map((r) => [r.index, r.value, r.forced]),
        [...rolls].map(([n, v]) => [n, v, false]),
      );
    });
  }
});

describe('steps the rules do not give, and devices out of step', () => {
  let t: TestServer;
  before(async () => {
    // Every match starts on these rolls: 5, then three sixes, then 3.
    t = await startGameServer({ ...FLAT_OUT_ENV, QUILLOP_TEST_DICE: '5,6,6,6,3', QUILLOP_ALLOW_TEST_DICE: '1' });
  });
  after(() => t.close());

  test('each illegal roll and move is refused with nothing changed, and the match plays on', async () => {
    const [ann, bob] = await Promise.all(['Ann', 'Bob'].map((n) => gamer(t, n)));
    const { gameId, start } = await tableMatch([ann!, bob!], ['R', 'B'], '10');
    // A position a few moves in: Ann (red) near home, behind Bob's block; Bob (blue) with a block.
    const game = (await t.gameState.get(gameId))!;
    game.seats[0]!.tokens = ['HomeR3', 'Ring19', 'SpawnR2', 'Ring05'];
    game.seats[1]!.tokens = ['Ring24', 'Ring24', 'SpawnB2', 'SpawnB3'];
    await t.gameState.save(game);
    const devices = devicesOf([ann!, bob!], start);
    const annSeat = seat(ann!, gameId, 1);
    const bobSeat = seat(bob!, gameId, 2);
    const taken = (await annSeat.boardState()).result;
    for (const d of devices) d.model.adopt(taken);

    const refused = async (what: string, step: () => Promise<any>, sender = ann!) => {
      const before = structuredClone(await t.gameState.get(gameId));
      assert.equal((await step()).status, '0', what);
      const board = (await sender.client.next('res_board_state')).result;
      assert.deepEqual(board, devices[0]!.model.view(gameId), `${what}: the board sent`);
      assert.deepEqual(await t.gameState.get(gameId), before, `${what}: nothing changed`);
    };

    await takeStep(devices, gameId, { roll: 5 });
    await refused('a move that overshoots home', () => annSeat.move(5, 'HomeR3', 0));
    await refused('a move onto a block', () => annSeat.move(5, 'Ring19', 1));
    await refused('a move of a token still in spawn on a 5', () => annSeat.move(5, 'SpawnR2', 2));
    await refused("a move of another seat's token", () => annSeat.move(5, 'Ring24', 0));
    await refused('a move with the wrong origin', () => annSeat.move(5, 'Ring06', 3));
    await refused('a move with another value than the roll', () => annSeat.move(6, 'Ring05', 3));
    await refused('a second roll before moving', () => annSeat.roll());
    await refused('an end of turn while a move is due', () => annSeat.endTurn());
    await refused("a move in the other seat's name", () => seat(ann!, gameId, 2).move(5, 'Ring24', 0));
    await refused("a roll out of turn", () => bobSeat.roll(), bob!);

    await takeStep(devices, gameId, { move: [3, 'Ring05'] });
    await refused('a second roll without a six', () => annSeat.roll());
    await takeStep(devices, gameId, 'end');

    for (const step of [{ roll: 6 }, { move: [2, 'SpawnB2'] }, { roll: 6 }, { move: [3, 'SpawnB3'] }, { roll: 6 }] as Step[]) {
      await takeStep(devices, gameId, step);
    }
    await refused('a move with the third six', () => bobSeat.move(6, 'Ring24', 0), bob!);
    await refused('a fourth roll after three sixes', () => bobSeat.roll(), bob!);
    await takeStep(devices, gameId, 'end');

    // Still playable: Ann's exact 3 takes a token home, which gives her another roll.
    await takeStep(devices, gameId, { roll: 3 });
    await takeStep(devices, gameId, { move: [0, 'HomeR3'] });
    assert.deepEqual((await annSeat.boardState()).result, devices[0]!.model.view(gameId));
    // No device heard anything but the steps taken.
    for (const g of [ann!, bob!]) {
      for (const event of ['res_dice_update', 'res_move_update', 'res_end_turn']) await g.client.nothing(event, 20);
    }
  });

  test('a device out of place, or back after missing events, takes over the board the server sends', async () => {
    const [ann, bob] = await Promise.all(['Ann', 'Bob'].map((n) => gamer(t, n)));
    const { gameId, start } = await tableMatch([ann!, bob!], ['R', 'B'], '10');
    const devices = devicesOf([ann!, bob!], start);
    const [annDevice, bobDevice] = devices as [Device, Device];
    // Ann's device believes a token of hers is out on Ring00.
    annDevice.model.seatOf(1).tokens[0] = 'Ring00';
    await takeStep(devices, gameId, { roll: 5 });
    assert.equal(annDevice.model.due, 'move', 'by its own board it can move');
    assert.equal((await seat(ann!, gameId, 1).move(5, 'Ring00', 0)).status, '0');
    annDevice.model.adopt((await ann!.client.next('res_board_state')).result);
    assert.deepEqual(annDevice.model.view(gameId), bobDevice.model.view(gameId));
    assert.equal(annDevice.model.due, 'end');
    await takeStep(devices, gameId, 'end');

    // Ann's connection drops while Bob brings two tokens out; back within the grace period, her
    // device enters the game area again and is sent the board it missed.
    ann!.client.close();
    for (const step of [{ roll: 6 }, { move: [0, 'SpawnB0'] }, { roll: 6 }, { move: [1, 'SpawnB1'] }] as Step[]) {
      await takeStep([bobDevice], gameId, step);
    }
    const again = await Client.connect(t.url);
    again.emit('req_enter_gamearea', { user_id: ann!.id, ...ann!.auth });
    await again.next('res_enter_gamearea');
    annDevice.model.adopt((await again.next('res_board_state')).result);
    assert.deepEqual(annDevice.model.view(gameId), bobDevice.model.view(gameId));
    assert.deepEqual(
      annDevice.model.seatOf(2).tokens,
      ['Ring13', 'Ring13', 'SpawnB2', 'SpawnB3'],
    );
    again.close();
  });

  test('forced rolls are kept in the audit as forced', async () => {
    const [ann, bob] = await Promise.all(['Ann', 'Bob'].map((n) => gamer(t, n)));
    const { gameId } = await tableMatch([ann!, bob!], ['R', 'Y'], '10');
    const annSeat = seat(ann!, gameId, 1);
    const bobSeat = seat(bob!, gameId, 2);
    await annSeat.roll();
    await annSeat.endTurn();
    await bobSeat.roll();
    await bobSeat.move(6, 'SpawnY0', 0);
    await bobSeat.roll();
    await bobSeat.move(6, 'Ring26', 0);
    await bobSeat.roll(); // the third six moves nothing
    await bobSeat.endTurn();
    await annSeat.roll();
    await annSeat.endTurn();
    await bobSeat.roll();
    annSeat.leave();
    await bob!.client.next('res_end_game');
    const audit = (await t.server.context.store.diceAudit(gameId))!;
    assert.deepEqual(
      audit.rolls.map((r) => [r.index, r.turnId, r.value, r.forced]),
      [
        [1, 1, 5, true],
        [2, 2, 6, true],
        [3, 2, 6, true],
        [4, 2, 6, true],
        [5, 1, 3, true],
        [6, 2, audit.rolls[5]!.value, false],
      ],
    );
  });
});
