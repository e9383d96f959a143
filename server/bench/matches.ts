// Load benchmark of the game server: concurrent four-seat matches played by socket.io-client bots
// (in this process) against one server process, in rounds that alternate a realistic pace and a
// flat-out pace. Each bot plays its seat as the game does: asks for a roll (the server draws it and
// follows the board), moves its first token the rules allow, rolls again when the rules give it
// another roll, ends its turn; a finished match is followed by a new room. Relay latency
// is the time from a bot's emit to each of the four players' receipt of the relayed event (the
// sender's echo included). Prints medians over the rounds; not a pass/fail test.
//   QUILLOP_BENCH_MATCHES       matches at the realistic pace (default 1000)
//   QUILLOP_BENCH_FLAT_MATCHES  of those, the ones playing flat out (default 100; the rest pause)
//   QUILLOP_BENCH_PACE_MS       mean pause between a player's steps at the realistic pace (default 1000)
//   QUILLOP_BENCH_SECONDS       measured seconds per phase (default 15)
//   QUILLOP_BENCH_ROUNDS        rounds of the two phases (default 3)
import { readFileSync } from 'node:fs';
import { type Socket, io } from 'socket.io-client';
import {
  Board,
  type BoardSeat,
  type Colour,
  type Position,
  applyEndTurn,
  applyMove,
  applyRoll,
  firstTurn,
  legalMoves,
  startTokens,
} from '../src/game/board.js';
import { loadSettings } from '../src/settings.js';
import { median, startServerProcess } from './serverProcess.js';

const env = (name: string, fallback: number) => Number(process.env[name] ?? fallback);
const MATCHES = env('QUILLOP_BENCH_MATCHES', 1000);
const FLAT_MATCHES = Math.min(MATCHES, env('QUILLOP_BENCH_FLAT_MATCHES', 100));
const PACE_MS = env('QUILLOP_BENCH_PACE_MS', 1000);
const SECONDS = env('QUILLOP_BENCH_SECONDS', 15);
const ROUNDS = env('QUILLOP_BENCH_ROUNDS', 3);
const WARM_UP_MS = 3000;

const board = Board.load(loadSettings({ QUILLOP_DEVELOPMENT_KEYS: '1' }).boardFile);
const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

/** Runs `task` over the items with at most `width` in flight. */
async function inBatches<T, R>(items: T[], width: number, task: (item: T) => Promise<R>): Promise<R[]> {
  const results: R[] = new Array(items.length);
  let next = 0;
  await Promise.all(
    Array.from({ length: width }, async () => {
      while (next < items.length) {
        const i = next++;
        results[i] = await task(items[i]!);
      }
    }),
  );
  return results;
}

class Recorder {
  latencies: number[] = [];
  relays = 0;
  requests = 0;
  recording = false;
}

class Bot {
  readonly socket: Socket;
  match: Match | null = null;
  /** How many relays of each event of the current match this bot has received. */
  seen = new Map<string, number>();
  private waiting = new Map<string, { resolve: (body: any) => void; ownOnly: boolean }>();

  constructor(
    url: string,
    readonly id: string,
    readonly auth: { session_id: string; token: string },
    private readonly recorder: Recorder,
  ) {
    this.socket = io(url, { transports: ['websocket'], reconnection: false, forceNew: true });
    this.socket.onAny((event: string, body: any) => {
      const sent = this.match?.sends.get(event);
      if (sent !== undefined) {
        const index = this.seen.get(event) ?? 0;
        this.seen.set(event, index + 1);
        if (this.recorder.recording && index < sent.length) {
          this.recorder.latencies.push(performance.now() - sent[index]!);
          this.recorder.relays += 1;
        }
      }
      const waiter = this.waiting.get(event);
      if (
        waiter !== undefined &&
        (!waiter.ownOnly || body?.status !== '1' || [undefined, this.id].includes(body.result.user_id))
      ) {
        this.waiting.delete(event);
        waiter.resolve(body);
      }
    });
  }

  /** Emits and resolves with this bot's own answer (its echo, or a refusal). */
  request(event: string, body: object): Promise<any> {
    const reply = this.expect(event.replace('req_', 'res_'), true);
    if (this.recorder.recording) this.recorder.requests += 1;
    this.socket.emit(event, body);
    return reply;
  }

  expect(event: string, ownOnly = false): Promise<any> {
    return new Promise((resolve) => this.waiting.set(event, { resolve, ownOnly }));
  }
}

const RELAYED = ['res_dice_update', 'res_move_update', 'res_end_turn'];

/** One match's four bots, and the board as the bench follows it (with the server's rules) to play legal moves. */
class Match {
  /** When each relayed event of the current match was sent, in order. */
  sends = new Map<string, number[]>();
  paced = true;
  paused = false;
  private gameId = '';
  private position: Position = { seats: [], turn: firstTurn() };

  constructor(readonly bots: Bot[]) {
    for (const bot of bots) bot.match = this;
  }

  private async pause(): Promise<void> {
    while (this.paused) await sleep(200);
    if (this.paced) await sleep(PACE_MS * (0.5 + Math.random()));
  }

  private async relay(bot: Bot, event: string, body: object): Promise<any> {
    this.sends.get(event.replace('req_', 'res_'))!.push(performance.now());
    const answer = await bot.request(event, body);
    if (answer.status !== '1') throw new Error(`${event} refused: ${answer.result?.message}`);
    return answer;
  }

  private checked<T>(after: T | string): T {
    if (typeof after === 'string') throw new Error(`the bench's board disagrees: ${after}`);
    return after;
  }

  /** Opens a room, seats the other three and starts the match. */
  private async open(): Promise<void> {
    this.sends = new Map(RELAYED.map((e) => [e, []]));
    for (const bot of this.bots) bot.seen.clear();
    const [host, ...others] = this.bots;
    const created = await host!.request('req_create_private_table', {
      ...host!.auth,
      user_id: host!.id,
      table_type: '4',
      color_code: 'R',
      entry_fee: '0',
      room_name: 'bench',
    });
    for (const bot of others) {
      await bot.request('req_join_private_table', {
        ...bot.auth,
        game_code: created.result.game_code,
        color_code: 'R',
        table_type: '4',
      });
    }
    const starts = this.bots.map((b) => b.expect('res_game_start'));
    host!.socket.emit('req_game_start', { ...host!.auth, user_id: host!.id, game_id: created.result.game_id });
    const start = (await Promise.all(starts))[0];
    this.gameId = start.result.game_id;
    const byId = new Map(this.bots.map((b) => [b.id, b]));
    const order = start.result.game_players as { player_id: string; color_code: Colour }[];
    this.bots.splice(0, 4, ...order.map((p) => byId.get(p.player_id)!));
    const seats: BoardSeat[] = order.map((p) => ({ colour: p.color_code, state: 'playing', tokens: startTokens(board, p.color_code) }));
    this.position = { seats, turn: firstTurn() };
  }

  async play(stop: () => boolean): Promise<void> {
    await this.open();
    while (!stop()) {
      if (this.position.turn.due !== 'over') {
        await this.step();
        continue;
      }
      const bot = this.bots[this.position.turn.turnId - 1]!;
      const ends = this.bots.map((b) => b.expect('res_end_game'));
      bot.socket.emit('req_end_game', {
        ...bot.auth,
        user_id: bot.id,
        game_id: this.gameId,
        players: this.bots.map((b) => b.id).join(','),
      });
      await Promise.all(ends);
      await this.open();
    }
  }

  /** The next step of the seat to play, as the game plays it: the roll, a move, or the end of its turn. */
  private async step(): Promise<void> {
    const { turnId, due, roll } = this.position.turn;
    const bot = this.bots[turnId - 1]!;
    const turn_id = String(turnId);
    await this.pause();
    if (due === 'roll') {
      const echo = await this.relay(bot, 'req_dice_update', { turn_id, dice_value: '0', user_id: bot.id, game_id: this.gameId });
      this.position = this.checked(applyRoll(board, this.position, turnId, Number(echo.result.dice_value)));
    } else if (due === 'move') {
      const move = legalMoves(board, this.position.seats, turnId, roll)[0]!;
      await this.relay(bot, 'req_move_update', {
        turn_id,
        dice_value: String(roll),
        origin_value: move.from,
        token_id: String(move.tokenId),
        user_id: bot.id,
        game_id: this.gameId,
      });
      this.position = this.checked(applyMove(board, this.position, turnId, move.tokenId, move.from, roll)).position;
    } else {
      await this.relay(bot, 'req_end_turn', { ...bot.auth, user_id: bot.id, game_id: this.gameId, turn_id });
      this.position = this.checked(applyEndTurn(this.position, turnId));
    }
  }
}

function cpuTicks(pid: number): number {
  const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1]!.split(' ');
  return Number(fields[11]) + Number(fields[12]);
}

function rssMiB(pid: number): number {
  const line = readFileSync(`/proc/${pid}/status`, 'utf8')
    .split('\n')
    .find((l) => l.startsWith('VmRSS:'))!;
  return Number(line.split(/\s+/)[1]) / 1024;
}

const TICKS_PER_SECOND = 100;

async function main(): Promise<void> {
  const server = await startServerProcess({
    QUILLOP_SCRYPT_COST: '1024',
    QUILLOP_AUTH_RATE_LIMIT: '1000000000',
    // Every bot connects from this machine's one address, all at once.
    QUILLOP_SOCKET_HANDSHAKES_PER_MINUTE: '1000000',
    QUILLOP_MAX_ANONYMOUS_SOCKETS: '1000000',
    QUILLOP_SOCKET_EVENTS_PER_SECOND: '1000000',
    QUILLOP_SOCKET_EVENT_BURST: '1000000',
    QUILLOP_TURN_IDLE_SECONDS: '86400',
  });
  const pid = server.process.pid!;
  let stopping = false;
  const matches: Match[] = [];
  try {
    const recorder = new Recorder();
    const setUpAt = performance.now();
    const players = await inBatches(
      Array.from({ length: MATCHES * 4 }, (_, i) => i),
      32,
      async (i) => {
        const answer = (await fetch(server.urlOf('GUEST_LOGIN'), {
          method: 'POST',
          headers: { 'content-type': 'application/x-www-form-urlencoded' },
          body: new URLSearchParams({ device_id: `bench-${i}`, device_type: 'A' }).toString(),
        }).then((r) => r.json())) as { token: string; result: { id: string; user_session: { session_id: string } }[] };
        const bot = new Bot(
          server.base,
          answer.result[0]!.id,
          { session_id: answer.result[0]!.user_session.session_id, token: answer.token },
          recorder,
        );
        const entered = await bot.request('req_enter_gamearea', { user_id: bot.id, ...bot.auth });
        if (entered.status !== '1') throw new Error('could not enter the game area');
        return bot;
      },
    );
    for (let m = 0; m < MATCHES; m++) matches.push(new Match(players.slice(m * 4, m * 4 + 4)));
    const playing = matches.map((m) => m.play(() => stopping));
    playing.forEach((p) => p.catch((err: Error) => console.error(`a match stopped: ${err.message}`)));
    console.log(
      `${MATCHES * 4} players connected and ${MATCHES} matches starting in ${((performance.now() - setUpAt) / 1000).toFixed(1)} s`,
    );

    type Figures = {
      p50: number[];
      p99: number[];
      requests: number[];
      relays: number[];
      cpu: number[];
      rss: number[];
      benchCpu: number[];
    };
    const figures: Record<'realistic' | 'flat out', Figures> = {
      realistic: { p50: [], p99: [], requests: [], relays: [], cpu: [], rss: [], benchCpu: [] },
      'flat out': { p50: [], p99: [], requests: [], relays: [], cpu: [], rss: [], benchCpu: [] },
    };
    for (let round = 0; round < ROUNDS; round++) {
      for (const phase of ['realistic', 'flat out'] as const) {
        matches.forEach((m, i) => {
          m.paced = phase === 'realistic';
          m.paused = phase === 'flat out' && i >= FLAT_MATCHES;
        });
        await sleep(WARM_UP_MS);
        recorder.latencies = [];
        recorder.relays = 0;
        recorder.requests = 0;
        const cpuStart = cpuTicks(pid);
        const benchStart = process.cpuUsage();
        const at = performance.now();
        recorder.recording = true;
        await sleep(SECONDS * 1000);
        recorder.recording = false;
        const elapsed = (performance.now() - at) / 1000;
        const bench = process.cpuUsage(benchStart);
        const sorted = recorder.latencies.sort((a, b) => a - b);
        const f = figures[phase];
        f.p50.push(sorted[Math.floor(sorted.length * 0.5)] ?? NaN);
        f.p99.push(sorted[Math.floor(sorted.length * 0.99)] ?? NaN);
        f.requests.push(recorder.requests / elapsed);
        f.relays.push(recorder.relays / elapsed);
        f.cpu.push(((cpuTicks(pid) - cpuStart) / TICKS_PER_SECOND / elapsed) * 100);
        f.rss.push(rssMiB(pid));
        f.benchCpu.push(((bench.user + bench.system) / 1e6 / elapsed) * 100);
      }
    }
    console.log(
      `one server process; ${ROUNDS} rounds of ${SECONDS} s per phase (medians); realistic pace ${PACE_MS} ms mean per step`,
    );
    for (const [phase, f] of Object.entries(figures)) {
      const count = phase === 'realistic' ? MATCHES : FLAT_MATCHES;
      console.log(
        `${phase.padEnd(9)} ${String(count).padStart(5)} matches  events in ${median(f.requests).toFixed(0).padStart(6)}/s  relayed ${median(f.relays).toFixed(0).padStart(6)}/s  ` +
          `latency p50 ${median(f.p50).toFixed(2)} ms p99 ${median(f.p99).toFixed(2)} ms  server CPU ${median(f.cpu).toFixed(0)}% of a core  ` +
          `RSS ${median(f.rss).toFixed(0)} MiB  (bots' CPU ${median(f.benchCpu).toFixed(0)}%)`,
      );
    }
  } finally {
    stopping = true;
    for (const m of matches) for (const b of m.bots) b.socket.disconnect();
    server.stop();
  }
}

main().then(
  () => process.exit(0),
  (err: unknown) => {
    console.error(err);
    process.exit(1);
  },
);
