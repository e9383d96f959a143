// Three server processes behind HAProxy, on the pass's PostgreSQL and Redis: a four-seat match whose
// players reached different processes goes on when the process most of them are connected to is
// killed (kill -9). Their clients reconnect through the balancer, enter the game area again, take the
// board the server sends, and play on to one settlement, which every seat reports at the same moment
// from the processes left; the ledger shows every fee taken once and the pot paid once.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import pg from 'pg';
import { type Socket, io } from 'socket.io-client';
import { type Balancer, type GameServerProcess, startBalancer, startServerProcess } from '../../cluster/engines.js';
import { BoardModel } from '../boardModel.js';
import { GAME_TEST_ENV } from '../gameHelpers.js';
import { type Fields, sharedEnv, testEnv } from '../helpers.js';

/** A player's device: a connection through the balancer that reconnects, and enters the game area again each time, as the game does. */
class Device {
  readonly socket: Socket;
  private readonly inbox: { event: string; body: any }[] = [];
  private waiters: { event: string; match: (b: any) => boolean; resolve: (b: any) => void }[] = [];
  entered = 0;

  constructor(
    url: string,
    readonly id: string,
    readonly auth: { session_id: string; token: string },
  ) {
    this.socket = io(url, { forceNew: true, reconnectionDelay: 200, reconnectionDelayMax: 500 });
    this.socket.on('connect', () => this.socket.emit('req_enter_gamearea', { user_id: id, ...auth }));
    this.socket.onAny((event: string, body: any) => {
      if (event === 'res_enter_gamearea') this.entered += 1;
      const waiter = this.waiters.find((w) => w.event === event && w.match(body));
      if (waiter === undefined) this.inbox.push({ event, body });
      else {
        this.waiters = this.waiters.filter((w) => w !== waiter);
        waiter.resolve(body);
      }
    });
  }

  next(event: string, match: (b: any) => boolean = () => true, timeoutMs = 15_000): Promise<any> {
    const i = this.inbox.findIndex((r) => r.event === event && match(r.body));
    if (i >= 0) return Promise.resolve(this.inbox.splice(i, 1)[0]!.body);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`player ${this.id}: no ${event} within ${timeoutMs} ms`)), timeoutMs);
      this.waiters.push({
        event,
        match,
        resolve: (b) => {
          clearTimeout(timer);
          resolve(b);
        },
      });
    });
  }

  /** Sends a request and waits for this player's own answer to it (its echo or its refusal). */
  ask(event: string, body: object): Promise<any> {
    const answer = this.next(event.replace('req_', 'res_'), (b) => b.status !== '1' || [undefined, this.id].includes(b.result.user_id));
    this.socket.emit(event, body);
    return answer;
  }

  forget(): void {
    this.inbox.length = 0;
  }
}

describe('three processes behind the balancer', () => {
  let dir: string;
  let env: Fields;
  let servers: GameServerProcess[] = [];
  let balancer: Balancer;

  before(async () => {
    dir = mkdtempSync(path.join(tmpdir(), 'quillop-failover-'));
    env = testEnv(dir, {
      ...GAME_TEST_ENV,
      ...(await sharedEnv()),
      QUILLOP_TRUST_PROXY: '1',
      QUILLOP_SOCKET_EVENTS_PER_SECOND: '1000',
      QUILLOP_SOCKET_EVENT_BURST: '1000',
      QUILLOP_SOCKET_HANDSHAKES_PER_MINUTE: '100000',
    });
    servers = await Promise.all([0, 1, 2].map(() => startServerProcess(env)));
    balancer = await startBalancer(
      dir,
      servers.map((s) => ({ host: '127.0.0.1', port: s.port })),
    );
  });
  after(async () => {
    await balancer?.stop();
    for (const s of servers) await s.stop();
    rmSync(dir, { recursive: true, force: true });
  });

  test('kill -9 of the process most players are on: they reconnect elsewhere and the match settles once', async (t) => {
    const players: Device[] = [];
    t.after(() => {
      for (const p of players) p.socket.disconnect();
    });
    for (let i = 0; i < 4; i++) {
      const answer = await fetch(`${balancer.url}/api/user/guest-login`, { method: 'POST', body: new URLSearchParams({ device_id: `d${i}` }) });
      const body = (await answer.json()) as any;
      const device = new Device(balancer.url, body.result[0].id, { session_id: body.result[0].user_session.session_id, token: body.token });
      await device.next('res_enter_gamearea');
      players.push(device);
    }
    // Where each player's connection landed, as each process's log says.
    const processOf = (p: Device) => servers.findIndex((s) => s.log().includes(`signed in as player ${p.id}\n`));
    const counts = [0, 1, 2].map((i) => players.filter((p) => processOf(p) === i).length);
    assert.ok(counts.filter((n) => n > 0).length >= 2, `the players are on more than one process: ${counts}`);

    for (const [i, p] of players.entries()) {
      p.socket.emit('req_create_table', { ...p.auth, table_type: '4', user_id: p.id, color_code: 'RBYG'[i]!, entry_fee: '300' });
      await p.next('res_create_table');
    }
    const first = players[0]!;
    first.socket.emit('req_game_start', { ...first.auth, user_id: first.id, game_id: (await first.next('res_create_table', (b) => b.result.game_status === 'C')).result.game_id });
    const start = await first.next('res_game_start');
    const gameId = start.result.game_id as string;
    const seats = new Map<number, Device>(start.result.game_players.map((s: any) => [Number(s.turn_id), players.find((p) => p.id === s.player_id)!]));
    const model = new BoardModel(start);

    /** The seat to play takes the next step the server's board allows; gives false once the match is over. */
    const step = async (): Promise<boolean> => {
      const any = players.find((p) => p.socket.connected)!;
      any.forget();
      const state = (await any.ask('req_board_state', { ...any.auth, user_id: any.id, game_id: gameId })).result;
      model.adopt(state);
      if (model.due === 'over') return false;
      const actor = seats.get(model.turnId)!;
      const turn_id = String(model.turnId);
      let answer;
      if (model.due === 'roll') {
        answer = await actor.ask('req_dice_update', { turn_id, dice_value: '0', user_id: actor.id, game_id: gameId });
      } else if (model.due === 'move') {
        const token = model.movable(model.roll)[0]!;
        answer = await actor.ask('req_move_update', {
          turn_id,
          dice_value: String(model.roll),
          origin_value: model.seatOf(model.turnId).tokens[token],
          token_id: String(token),
          user_id: actor.id,
          game_id: gameId,
        });
      } else {
        answer = await actor.ask('req_end_turn', { ...actor.auth, user_id: actor.id, game_id: gameId, turn_id });
      }
      assert.equal(answer.status, '1', JSON.stringify(answer));
      return true;
    };

    for (let i = 0; i < 30; i++) await step();
    const busiest = counts.indexOf(Math.max(...counts));
    const moved = players.filter((p) => processOf(p) === busiest);
    const entries = moved.map((p) => p.entered);
    for (const p of moved) p.forget();
    await servers[busiest]!.stop('SIGKILL');
    // Back through the balancer on another process, each in the game area again with the board.
    await Promise.all(moved.map((p, i) => p.next('res_board_state', () => true, 20_000).then(() => assert.ok(p.entered > entries[i]!))));

    let steps = 0;
    while (await step()) assert.ok(++steps < 5000, 'the match ends');
    t.diagnostic(`players per process ${counts.join('/')}; process ${busiest + 1} killed after 30 steps; ${steps} steps after it`);
    // Every seat reports the end at once, through the processes left: one settlement.
    for (const p of players) p.forget();
    for (const p of players) p.socket.emit('req_end_game', { ...p.auth, user_id: p.id, game_id: gameId, players: players.map((q) => q.id).join(',') });
    const ends = await Promise.all(players.map((p) => p.next('res_end_game', (b) => b.status === '1')));
    const winner = ends[0].result.players[0].player_id;
    for (const end of ends) assert.deepEqual(end.result.players[0], { player_id: winner, coins_won: '1200' });

    const db = new pg.Client({ connectionString: env.QUILLOP_DATABASE_URL });
    await db.connect();
    try {
      const ids = players.map((p) => Number(p.id));
      const lines = (
        await db.query('SELECT account_id, reason, delta FROM coin_ledger WHERE account_id = ANY($1::bigint[]) ORDER BY id', [ids])
      ).rows.map((r) => [Number(r.account_id), r.reason, Number(r.delta)]);
      assert.equal(lines.filter(([, reason]) => reason === 'table_fee').length, 4, 'four fees');
      assert.deepEqual(
        lines.filter(([, reason]) => reason === 'match_win'),
        [[Number(winner), 'match_win', 1200]],
        'the pot, once',
      );
      const balances = (await db.query('SELECT id, coins FROM accounts WHERE id = ANY($1::bigint[])', [ids])).rows;
      for (const { id, coins } of balances) {
        assert.equal(Number(coins), Number(id) === Number(winner) ? 2900 : 1700, `account ${id}`);
      }
      const match = (await db.query('SELECT outcome FROM online_matches WHERE id = $1', [gameId])).rows;
      assert.deepEqual(match, [{ outcome: 'settled' }]);
    } finally {
      await db.end();
    }
    // What every process logged, the killed one's included, holds none of the engines' passwords
    // nor any player's token or session id.
    const secrets = [
      new URL(env.QUILLOP_DATABASE_URL!).password,
      new URL(env.QUILLOP_REDIS_URL!).password,
      ...players.flatMap((p) => [p.auth.token, p.auth.session_id]),
    ];
    const logs = servers.map((s) => s.log()).join('');
    assert.ok(logs.includes('signed in as player'), 'the processes logged at debug level');
    for (const secret of secrets) assert.ok(secret.length >= 16 && !logs.includes(secret), 'a credential in the processes\' logs');
  });
});
