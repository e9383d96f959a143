// Players for the game-server tests: the official socket.io client on a real connection, signed in
// through the backend like the game, with every event it receives kept in order so a test can wait
// for the next one of a kind.
import assert from 'node:assert/strict';
import { type Socket, io } from 'socket.io-client';
import { BoardModel } from './boardModel.js';
import { type Fields, type Player, type TestServer, signUpPlayer, startServer } from './helpers.js';

export interface Received {
  event: string;
  body: any;
}

/** Short clocks, so tests see timers run out in a moment. */
export const GAME_TEST_ENV: Fields = {
  QUILLOP_TABLE_PENDING_SECONDS: '30',
  QUILLOP_TABLE_START_SECONDS: '30',
  QUILLOP_GRACE_SECONDS: '1',
  QUILLOP_TURN_IDLE_SECONDS: '60',
};

export function startGameServer(env: Fields = {}): Promise<TestServer> {
  return startServer({ ...GAME_TEST_ENV, ...env }, { game: true });
}

export class Client {
  private readonly inbox: Received[] = [];
  private waiters: { match: (r: Received) => boolean; resolve: (r: Received) => void }[] = [];

  private constructor(readonly socket: Socket) {
    socket.onAny((event: string, body: unknown) => {
      const received = { event, body };
      const waiter = this.waiters.find((w) => w.match(received));
      if (waiter === undefined) this.inbox.push(received);
      else {
        this.waiters = this.waiters.filter((w) => w !== waiter);
        waiter.resolve(received);
      }
    });
  }

  static async connect(url: string): Promise<Client> {
    const socket = io(url, { reconnection: false, forceNew: true });
    await new Promise<void>((resolve, reject) => {
      socket.once('connect', resolve);
      socket.once('connect_error', reject);
    });
    return new Client(socket);
  }

  emit(event: string, body: unknown): void {
    this.socket.emit(event, body);
  }

  /** The next event of that name (and passing `where`), kept or still to come. */
  next(event: string, where: (body: any) => boolean = () => true, timeoutMs = 5000): Promise<any> {
    const match = (r: Received) => r.event === event && where(r.body);
    const index = this.inbox.findIndex(match);
    if (index >= 0) return Promise.resolve(this.inbox.splice(index, 1)[0]!.body);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.waiters = this.waiters.filter((w) => w.resolve !== done);
        reject(
          new Error(`no ${event} within ${timeoutMs} ms; received: ${this.inbox.map((r) => r.event).join(', ') || 'nothing'}`),
        );
      }, timeoutMs);
      const done = (r: Received) => {
        clearTimeout(timer);
        resolve(r.body);
      };
      this.waiters.push({ match, resolve: done });
    });
  }

  /** Fails when an event of that name arrives (or has arrived) within `ms`. */
  async nothing(event: string, ms = 300): Promise<void> {
    await new Promise((r) => setTimeout(r, ms));
    const got = this.inbox.filter((r) => r.event === event);
    assert.equal(got.length, 0, `unexpected ${event}: ${JSON.stringify(got.map((r) => r.body))}`);
  }

  /** Forgets what has arrived so far. */
  clear(): void {
    this.inbox.length = 0;
  }

  close(): void {
    this.socket.disconnect();
  }
}

/** A signed-up player with a game-server connection that has entered the game area. */
export interface Gamer extends Player {
  client: Client;
  /** The session members every credentialed request carries. */
  auth: { session_id: string; token: string };
}

export async function gamer(t: TestServer, name: string): Promise<Gamer> {
  const player = await signUpPlayer(t, name);
  const client = await Client.connect(t.url);
  const auth = { session_id: player.sessionId, token: player.token };
  client.emit('req_enter_gamearea', { user_id: player.id, ...auth });
  const answer = await client.next('res_enter_gamearea');
  assert.equal(answer.status, '1', JSON.stringify(answer));
  return { ...player, client, auth };
}

export async function coinsOf(t: TestServer, id: string): Promise<number> {
  return (await t.server.context.store.getAccount(Number(id)))!.coins;
}

/** Sets a player's balance through a ledger line, as any coin change is made. */
export async function setCoins(t: TestServer, id: string, coins: number): Promise<void> {
  const now = await coinsOf(t, id);
  await t.server.context.store.changeCoins(Number(id), { delta: coins - now, reason: 'test' }, t.clock.now);
}

/** Seats the players at one public table in this order and starts its match; gives the match start. */
export async function tableMatch(players: Gamer[], colours: string[], entryFee: string): Promise<{ gameId: string; start: any }> {
  const tableType = players.length === 2 ? '2' : '4';
  for (const [i, p] of players.entries()) {
    p.client.emit('req_create_table', {
      ...p.auth,
      table_type: tableType,
      user_id: p.id,
      color_code: colours[i],
      entry_fee: entryFee,
    });
    // Seated one after the other, so the seats are in this order.
    if (i < players.length - 1) await p.client.next('res_create_table');
  }
  const complete = await Promise.all(players.map((p) => p.client.next('res_create_table', (b) => b.result.game_status === 'C')));
  const gameId = complete[0].result.game_id as string;
  const starter = players.find((p) => p.id === complete[0].result.player_id)!;
  starter.client.emit('req_game_start', { ...starter.auth, user_id: starter.id, game_id: gameId });
  const starts = await Promise.all(players.map((p) => p.client.next('res_game_start')));
  return { gameId, start: starts[0] };
}

/** The match events of one seat, each awaited until its echo comes back to the sender. */
export function seat(p: Gamer, gameId: string, turnId: number) {
  const turn_id = String(turnId);
  // The sender's own echo, or the refusal of its request.
  const own = (event: string) => p.client.next(event, (b) => b.status !== '1' || b.result.user_id === p.id);
  return {
    /** Asks to roll; the server draws the value, whatever the device claims. */
    async roll(claimed = '0') {
      p.client.emit('req_dice_update', { turn_id, dice_value: claimed, user_id: p.id, game_id: gameId });
      return own('res_dice_update');
    },
    async move(value: number, origin: string, token: number) {
      p.client.emit('req_move_update', {
        turn_id,
        dice_value: String(value),
        origin_value: origin,
        token_id: String(token),
        user_id: p.id,
        game_id: gameId,
      });
      return own('res_move_update');
    },
    async endTurn() {
      p.client.emit('req_end_turn', { ...p.auth, user_id: p.id, game_id: gameId, turn_id });
      return own('res_end_turn');
    },
    leave() {
      p.client.emit('req_leave_game', { ...p.auth, user_id: p.id, game_id: gameId, turn_id });
    },
    endGame(ranking: Gamer[]) {
      p.client.emit('req_end_game', { ...p.auth, user_id: p.id, game_id: gameId, players: ranking.map((r) => r.id).join(',') });
    },
    async boardState() {
      p.client.emit('req_board_state', { ...p.auth, user_id: p.id, game_id: gameId });
      return p.client.next('res_board_state');
    },
  };
}

/** Rate limits no bot playing flat out reaches. */
export const FLAT_OUT_ENV: Fields = { QUILLOP_SOCKET_EVENTS_PER_SECOND: '1000000', QUILLOP_SOCKET_EVENT_BURST: '1000000' };

/** A seeded source of choices (mulberry32), so the bots' play is the same on every run. */
export function chooser(seed: number): (n: number) => number {
  let a = seed >>> 0;
  return (n: number) => {
    a = (a + 0x6d2b79f5) >>> 0;
    let x = Math.imul(a ^ (a >>> 15), 1 | a);
    x = (x + Math.imul(x ^ (x >>> 7), 61 | x)) ^ x;
    return Math.floor((((x ^ (x >>> 14)) >>> 0) / 4294967296) * n);
  };
}

/** A player's device in a match: its connection, its seat and the board it keeps itself. */
export interface Device {
  gamer: Gamer;
  turnId: number;
  model: BoardModel;
}

/** The devices of a match that has just started, in turn order, each with a fresh board. */
export function devicesOf(players: Gamer[], start: any): Device[] {
  return start.result.game_players.map((p: any) => ({
    gamer: players.find((g) => g.id === p.player_id)!,
    turnId: Number(p.turn_id),
    model: new BoardModel(start),
  }));
}

/** The devices whose players are still in the match (a departed player hears no more of it). */
function present(devices: Device[]): Device[] {
  return devices.filter((d) => !d.model.seatOf(d.turnId).left);
}

/** A step of the seat to play: a roll (of the value given, when the test knows it), a move of a token from its square, or the end of its turn. */
export type Step = 'roll' | { roll: number } | { move: [tokenId: number, origin: string] } | 'end';

/**
 * The seat to play takes the step, and its relayed echo reaches every device still in the match,
 * which applies it to its own board. Gives the sender's echo.
 */
export async function takeStep(devices: Device[], gameId: string, step: Step): Promise<any> {
  const here = present(devices);
  const actor = here.find((d) => d.turnId === here[0]!.model.turnId)!;
  const own = seat(actor.gamer, gameId, actor.turnId);
  const [event, echo, apply]: [string, any, (m: BoardModel, r: any) => void] =
    step === 'end'
      ? ['res_end_turn', await own.endTurn(), (m, r) => m.endedTurn(Number(r.turn_id))]
      : step === 'roll' || 'roll' in step
        ? ['res_dice_update', await own.roll(), (m, r) => m.rolled(Number(r.turn_id), Number(r.dice_value))]
        : [
            'res_move_update',
            await own.move(actor.model.roll, step.move[1], step.move[0]),
            (m, r) => m.moved(Number(r.turn_id), Number(r.token_id), r.origin_value, Number(r.dice_value)),
          ];
  assert.equal(echo.status, '1', `${event} of seat ${actor.turnId} refused: ${JSON.stringify(echo.result)}`);
  if (typeof step === 'object' && 'roll' in step) assert.equal(echo.result.dice_value, String(step.roll));
  for (const d of here) {
    const body = d === actor ? echo : await d.gamer.client.next(event);
    assert.deepEqual(body.result, echo.result, `seat ${d.turnId} hears the ${event} of seat ${actor.turnId}`);
    apply(d.model, body.result);
  }
  return echo;
}

/**
 * Plays the match to its end as the devices would, with random legal choices: the seat to play
 * takes each step its own board allows, every device applies each relayed step to its own board,
 * and with `check` the board the server sends must equal every device's after every step. The
 * seat whose move decides the match reports the end; gives every device's "res_end_game". With
 * `until`, stops before the first step at which it holds.
 */
export async function playOut(
  devices: Device[],
  gameId: string,
  options: { pick: (n: number) => number; check?: boolean; until?: (board: BoardModel) => boolean },
): Promise<{ results: any[]; steps: number; rolls: Map<number, number> }> {
  // Every roll the devices saw, by roll index.
  const rolls = new Map<number, number>();
  for (let steps = 0; steps < 20_000; steps++) {
    const { model, gamer, turnId } = present(devices).find((d) => d.turnId === present(devices)[0]!.model.turnId)!;
    if (options.until?.(model)) return { results: [], steps, rolls };
    if (model.due === 'over') {
      seat(gamer, gameId, turnId).endGame(devices.map((d) => d.gamer));
      return { results: await Promise.all(present(devices).map((d) => d.gamer.client.next('res_end_game'))), steps, rolls };
    }
    if (model.due === 'roll') {
      const echo = await takeStep(devices, gameId, 'roll');
      rolls.set(Number(echo.result.roll_index), Number(echo.result.dice_value));
    } else if (model.due === 'move') {
      const choices = model.movable(model.roll);
      const token = choices[options.pick(choices.length)]!;
      await takeStep(devices, gameId, { move: [token, model.seatOf(turnId).tokens[token]!] });
    } else {
      await takeStep(devices, gameId, 'end');
    }
    if (options.check) {
      const state = (await seat(gamer, gameId, turnId).boardState()).result;
      for (const d of present(devices)) assert.deepEqual(d.model.view(gameId), state, `seat ${d.turnId}'s board after step ${steps}`);
    }
  }
  throw new Error('the match did not end');
}
