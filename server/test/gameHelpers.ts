// Players for the game-server tests: the official socket.io client on a real connection, signed in
// through the backend like the game, with every event it receives kept in order so a test can wait
// for the next one of a kind.
import assert from 'node:assert/strict';
import { type Socket, io } from 'socket.io-client';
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
    async dice(value: number) {
      p.client.emit('req_dice_update', { turn_id, dice_value: String(value), user_id: p.id, game_id: gameId });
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
    /** Brings all four tokens home from the last square of the home column, one roll of 1 each. */
    async finish(colour: string) {
      for (let token = 0; token < 4; token++) {
        await this.dice(1);
        await this.move(1, `Home${colour}5`, token);
      }
    },
  };
}
