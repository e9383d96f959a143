// Load benchmark of the game server: concurrent four-seat matches played by socket.io-client bots
// against one server process and, in the same run, against several behind HAProxy on PostgreSQL and
// Redis. Each bot plays its seat as the game does: asks for a roll (the server draws it and follows
// the board), moves its first token the rules allow, rolls again when the rules give it another
// roll, ends its turn; a finished match is followed by a new room. Relay latency is the time from a
// bot's emit to each of the four players' receipt of the relayed event (the sender's echo
// included). The bots run in worker processes of their own (forked from this one), so they do not
// share one event loop with each other. Prints medians over the rounds; not a pass/fail test.
//   QUILLOP_BENCH_MATCHES       matches of each setup at the realistic pace (default 1000; several, comma-separated, run one after the other)
//   QUILLOP_BENCH_SETUPS        which setups, comma-separated, in order (default "sqlite,one,cluster"):
//                               sqlite  one process with its defaults (SQLite, games in memory)
//                               one     one process on PostgreSQL and Redis
//                               cluster QUILLOP_BENCH_PROCESSES processes (default 3) on PostgreSQL and Redis behind HAProxy
//   QUILLOP_BENCH_CLUSTER_SCALE the cluster setup plays this many times the matches of the others (default: its processes,
//                               so it shows whether N processes hold N times the matches at the same latency)
//   QUILLOP_BENCH_FLAT_MATCHES  of those, the ones playing flat out in the flat-out phase (default 100; the rest pause; 0: no such phase)
//   QUILLOP_BENCH_PACE_MS       mean pause between a player's steps at the realistic pace (default 1000)
//   QUILLOP_BENCH_SECONDS       measured seconds per phase (default 15)
//   QUILLOP_BENCH_ROUNDS        rounds of the phases (default 3)
//   QUILLOP_BENCH_WORKERS       bot processes (default 4)
//   QUILLOP_BENCH_PROFILE       a folder: each server process writes a CPU profile there (node --cpu-prof) as it stops
// One process of this machine may open 20,000 files at most, so a setup of N matches needs 4 N
// connections on the servers' side: about 4,800 matches is the most one process can take here. A
// balancer holds two files per connection, so the cluster setup starts one HAProxy per 2,200
// matches, in front of the same processes (as several balancer hosts would be), each bot process
// going through one of them.
import { type ChildProcess, fork } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { cpus, loadavg, tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { type Socket, io } from 'socket.io-client';
import {
  type Balancer,
  type GameServerProcess,
  type Postgres,
  type Redis,
  startBalancer,
  startPostgres,
  startRedis,
  startServerProcess,
} from '../cluster/engines.js';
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
import { median } from './serverProcess.js';

const env = (name: string, fallback: number) => Number(process.env[name] ?? fallback);
const list = (name: string, fallback: string) => (process.env[name] ?? fallback).split(',').map((v) => v.trim()).filter((v) => v !== '');
const FLAT_MATCHES = env('QUILLOP_BENCH_FLAT_MATCHES', 100);
const PACE_MS = env('QUILLOP_BENCH_PACE_MS', 1000);
const SECONDS = env('QUILLOP_BENCH_SECONDS', 15);
const ROUNDS = env('QUILLOP_BENCH_ROUNDS', 3);
const WORKERS = env('QUILLOP_BENCH_WORKERS', 4);
const PROCESSES = env('QUILLOP_BENCH_PROCESSES', 3);
const CLUSTER_SCALE = env('QUILLOP_BENCH_CLUSTER_SCALE', PROCESSES);
const PROFILE = process.env.QUILLOP_BENCH_PROFILE ?? '';
/** Matches one HAProxy takes at most within this machine's 20,000 open files per process. */
const MATCHES_PER_BALANCER = 2200;
const WARM_UP_MS = 3000;
const nodeArgs = PROFILE === '' ? [] : ['--cpu-prof', `--cpu-prof-dir=${path.resolve(PROFILE)}`];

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


// ---- a bot process: its share of the matches, driven by the parent's messages

type Command =
  | { type: 'start'; url: string; first: number; matches: number }
  | { type: 'phase'; paced: boolean; flatOut: number }
  | { type: 'record' }
  | { type: 'report' }
  | { type: 'stop' };

type Reply = { type: 'ready'; seconds: number } | { type: 'report'; latencies: number[]; relays: number; requests: number; cpuMs: number };

async function runBots(): Promise<void> {
  const recorder = new Recorder();
  const matches: Match[] = [];
  let stopping = false;
  let playing = false;
  let cpuStart = process.cpuUsage();
  const send = (reply: Reply) => process.send!(reply);
  process.on('message', async (command: Command) => {
    if (command.type === 'start') {
      const setUpAt = performance.now();
      const players = await inBatches(
        Array.from({ length: command.matches * 4 }, (_, i) => command.first * 4 + i),
        16,
        async (i) => {
          const answer = (await fetch(`${command.url}/api/user/guest-login`, {
            method: 'POST',
            headers: { 'content-type': 'application/x-www-form-urlencoded' },
            body: new URLSearchParams({ device_id: `bench-${i}`, device_type: 'A' }).toString(),
          }).then((r) => r.json())) as { token: string; result: { id: string; user_session: { session_id: string } }[] };
          const bot = new Bot(
            command.url,
            answer.result[0]!.id,
            { session_id: answer.result[0]!.user_session.session_id, token: answer.token },
            recorder,
          );
          const entered = await bot.request('req_enter_gamearea', { user_id: bot.id, ...bot.auth });
          if (entered.status !== '1') throw new Error('could not enter the game area');
          return bot;
        },
      );
      for (let m = 0; m < command.matches; m++) matches.push(new Match(players.slice(m * 4, m * 4 + 4)));
      send({ type: 'ready', seconds: (performance.now() - setUpAt) / 1000 });
    } else if (command.type === 'phase') {
      // The matches begin with the first phase, once every bot process has signed its players in.
      if (!playing) for (const m of matches) m.play(() => stopping).catch((err: Error) => console.error(`a match stopped: ${err.message}`));
      playing = true;
      recorder.recording = false;
      matches.forEach((m, i) => {
        m.paced = command.paced;
        m.paused = !command.paced && i >= command.flatOut;
      });
    } else if (command.type === 'record') {
      recorder.latencies = [];
      recorder.relays = 0;
      recorder.requests = 0;
      cpuStart = process.cpuUsage();
      recorder.recording = true;
    } else if (command.type === 'report') {
      recorder.recording = false;
      const cpu = process.cpuUsage(cpuStart);
      send({ type: 'report', latencies: recorder.latencies, relays: recorder.relays, requests: recorder.requests, cpuMs: (cpu.user + cpu.system) / 1000 });
    } else {
      stopping = true;
      for (const m of matches) for (const b of m.bots) b.socket.disconnect();
      process.exit(0);
    }
  });
}

// ---- the parent: the setups, the bot processes and the figures

class BotProcess {
  private readonly child: ChildProcess;
  private pending: ((reply: Reply) => void) | null = null;

  constructor() {
    this.child = fork(fileURLToPath(import.meta.url), ['--bots'], { stdio: ['ignore', 'inherit', 'inherit', 'ipc'] });
    this.child.on('message', (reply: Reply) => {
      const resolve = this.pending;
      this.pending = null;
      resolve?.(reply);
    });
  }

  ask(command: Command): Promise<Reply> {
    return new Promise((resolve) => {
      this.pending = resolve;
      this.child.send(command);
    });
  }

  tell(command: Command): void {
    this.child.send(command);
  }

  stop(): void {
    this.child.send({ type: 'stop' });
  }
}

function cpuTicks(pid: number): number {
  try {
    const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1]!.split(' ');
    return Number(fields[11]) + Number(fields[12]);
  } catch {
    return 0;
  }
}

/** A process's CPU and that of its children it has waited for, which keeps the ticks of those that ended. */
function ownAndEndedTicks(pid: number): number {
  try {
    const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1]!.split(' ');
    return Number(fields[11]) + Number(fields[12]) + Number(fields[13]) + Number(fields[14]);
  } catch {
    return 0;
  }
}

/**
 * A process and every process under it (PostgreSQL serves each connection from a process of its
 * own): a child that ends in between moves its ticks to its parent's count, so none are lost.
 */
function treeTicks(pid: number): number {
  let total = ownAndEndedTicks(pid);
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8').split(') ')[1]!.split(' ');
      if (Number(stat[1]) === pid) total += treeTicks(Number(entry));
    } catch {
      // gone meanwhile
    }
  }
  return total;
}

function rssMiB(pid: number): number {
  const line = readFileSync(`/proc/${pid}/status`, 'utf8')
    .split('\n')
    .find((l) => l.startsWith('VmRSS:'))!;
  return Number(line.split(/\s+/)[1]) / 1024;
}

function postmasterPid(dir: string): number {
  return Number(readFileSync(path.join(dir, 'postgres', 'postmaster.pid'), 'utf8').split('\n')[0]);
}

const TICKS_PER_SECOND = 100;

/** Folders to remove at the end. */
const cleanUp: string[] = [];

const SERVER_ENV = {
  QUILLOP_DEVELOPMENT_KEYS: '1',
  QUILLOP_LOG_LEVEL: 'error',
  QUILLOP_SCRYPT_COST: '1024',
  QUILLOP_AUTH_RATE_LIMIT: '1000000000',
  QUILLOP_SOCKET_EVENTS_PER_SECOND: '1000000',
  QUILLOP_SOCKET_EVENT_BURST: '1000000',
  QUILLOP_SOCKET_HANDSHAKES_PER_MINUTE: '1000000',
  QUILLOP_TURN_IDLE_SECONDS: '86400',
  QUILLOP_MAX_CONNECTIONS: '19500',
  QUILLOP_MAX_SOCKETS: '19500',
  QUILLOP_MAX_ANONYMOUS_SOCKETS: '19500',
};

interface Setup {
  name: string;
  /** Where the bots connect: one URL, or one per balancer (bot process i goes to the (i mod n)th). */
  urls: string[];
  /** The processes whose CPU is reported, by what they are. */
  watched: { name: string; pid: number; tree?: boolean }[];
  servers: number[];
  stop(): Promise<void>;
}

async function startSetup(kind: string, dir: string, matches: number): Promise<Setup> {
  if (kind === 'sqlite') {
    const server = await startServerProcess({ ...SERVER_ENV, QUILLOP_SERVER_DATA: path.join(dir, 'sqlite') }, { nodeArgs });
    return { name: 'one process, SQLite', urls: [server.url], watched: [], servers: [server.process.pid!], stop: () => server.stop() };
  }
  let postgres: Postgres | null = null;
  let redis: Redis | null = null;
  const servers: GameServerProcess[] = [];
  const balancers: Balancer[] = [];
  const stop = async () => {
    for (const b of balancers) await b.stop();
    for (const s of servers) await s.stop();
    await redis?.stop();
    await postgres?.stop();
  };
  try {
    // A folder of its own in the temporary folder, which the postgres user can reach.
    const folder = mkdtempSync(path.join(tmpdir(), `quillop-bench-${kind}-`));
    cleanUp.push(folder);
    postgres = await startPostgres(folder);
    redis = await startRedis(folder);
    const count = kind === 'cluster' ? PROCESSES : 1;
    const shared = { ...SERVER_ENV, QUILLOP_DATABASE_URL: postgres.url, QUILLOP_REDIS_URL: redis.url, QUILLOP_SERVER_DATA: path.join(folder, 'data') };
    for (let i = 0; i < count; i++) servers.push(await startServerProcess({ ...shared, ...(kind === 'cluster' ? { QUILLOP_TRUST_PROXY: '1' } : {}) }, { nodeArgs }));
    if (kind === 'cluster') {
      for (let i = 0; i < Math.ceil(matches / MATCHES_PER_BALANCER); i++) {
        const own = path.join(folder, `haproxy${i + 1}`);
        mkdirSync(own);
        balancers.push(await startBalancer(own, servers.map((s) => ({ host: '127.0.0.1', port: s.port }))));
      }
    }
    const watched = [
      { name: 'Redis', pid: redis.process.pid! },
      { name: 'PostgreSQL', pid: postmasterPid(folder), tree: true },
    ];
    return {
      name:
        kind === 'cluster'
          ? `${count} processes behind ${balancers.length === 1 ? 'HAProxy' : `${balancers.length} HAProxies`}, PostgreSQL + Redis`
          : 'one process, PostgreSQL + Redis',
      urls: balancers.length > 0 ? balancers.map((b) => b.url) : [servers[0]!.url],
      watched,
      servers: servers.map((s) => s.process.pid!),
      stop,
    };
  } catch (err) {
    await stop();
    throw err;
  }
}

interface Figures {
  p50: number[];
  p99: number[];
  requests: number[];
  relays: number[];
  servers: number[][];
  watched: number[][];
  rss: number[];
  bots: number[];
}

/** One line of the table printed at the end. */
interface Row {
  setup: string;
  phase: string;
  matches: number;
  cells: string[];
}
const rows: Row[] = [];
const COLUMNS = ['events in/s', 'relayed/s', 'p50 ms', 'p99 ms', 'server CPU %', 'Redis %', 'PostgreSQL %', 'RSS MiB', "bots' CPU %", 'load'];

async function measure(kind: string, matches: number, dir: string): Promise<void> {
  const setup = await startSetup(kind, dir, matches);
  const workers = Array.from({ length: Math.min(Math.max(WORKERS, setup.urls.length), matches) }, () => new BotProcess());
  try {
    const share = (w: number) => Math.floor(matches / workers.length) + (w < matches % workers.length ? 1 : 0);
    let first = 0;
    const starts = workers.map((w, i) => {
      const command: Command = { type: 'start', url: setup.urls[i % setup.urls.length]!, first, matches: share(i) };
      first += share(i);
      return w.ask(command);
    });
    const ready = await Promise.all(starts);
    console.log(
      `${setup.name}: ${matches * 4} players connected and ${matches} matches starting in ${Math.max(...ready.map((r) => (r as { seconds: number }).seconds)).toFixed(1)} s`,
    );
    const loads: number[] = [];
    const phases = FLAT_MATCHES > 0 ? (['realistic', 'flat out'] as const) : (['realistic'] as const);
    const figures = new Map<string, Figures>(phases.map((p) => [p, { p50: [], p99: [], requests: [], relays: [], servers: [], watched: [], rss: [], bots: [] }]));
    for (let round = 0; round < ROUNDS; round++) {
      for (const phase of phases) {
        let flatLeft = Math.min(FLAT_MATCHES, matches);
        workers.forEach((w, i) => {
          const flatOut = Math.min(flatLeft, share(i));
          flatLeft -= flatOut;
          w.tell({ type: 'phase', paced: phase === 'realistic', flatOut });
        });
        await sleep(WARM_UP_MS);
        const serverStart = setup.servers.map(cpuTicks);
        const watchedStart = setup.watched.map((w) => (w.tree === true ? treeTicks(w.pid) : cpuTicks(w.pid)));
        for (const w of workers) w.tell({ type: 'record' });
        const at = performance.now();
        await sleep(SECONDS * 1000);
        const reports = (await Promise.all(workers.map((w) => w.ask({ type: 'report' })))) as Extract<Reply, { type: 'report' }>[];
        const elapsed = (performance.now() - at) / 1000;
        const share100 = (ticks: number) => (ticks / TICKS_PER_SECOND / elapsed) * 100;
        const latencies = reports.flatMap((r) => r.latencies).sort((a, b) => a - b);
        const f = figures.get(phase)!;
        f.p50.push(latencies[Math.floor(latencies.length * 0.5)] ?? NaN);
        f.p99.push(latencies[Math.floor(latencies.length * 0.99)] ?? NaN);
        f.requests.push(reports.reduce((n, r) => n + r.requests, 0) / elapsed);
        f.relays.push(reports.reduce((n, r) => n + r.relays, 0) / elapsed);
        f.servers.push(setup.servers.map((pid, i) => share100(cpuTicks(pid) - serverStart[i]!)));
        f.watched.push(setup.watched.map((w, i) => share100((w.tree === true ? treeTicks(w.pid) : cpuTicks(w.pid)) - watchedStart[i]!)));
        f.rss.push(Math.max(...setup.servers.map(rssMiB)));
        f.bots.push(reports.reduce((n, r) => n + r.cpuMs, 0) / 10 / elapsed);
      }
      loads.push(loadavg()[0]!);
    }
    for (const [phase, f] of figures) {
      const count = phase === 'realistic' ? matches : Math.min(FLAT_MATCHES, matches);
      const perServer = setup.servers.map((_, i) => median(f.servers.map((round) => round[i]!)).toFixed(0)).join('/');
      const engines = setup.watched.map((w, i) => `${w.name} ${median(f.watched.map((round) => round[i]!)).toFixed(0)}%`).join('  ');
      console.log(
        `  ${phase.padEnd(9)} ${String(count).padStart(5)} matches  events in ${median(f.requests).toFixed(0).padStart(6)}/s  relayed ${median(f.relays).toFixed(0).padStart(6)}/s  ` +
          `latency p50 ${median(f.p50).toFixed(2)} ms p99 ${median(f.p99).toFixed(2)} ms  server CPU ${perServer}% of a core  ` +
          `${engines ? `${engines}  ` : ''}RSS ${median(f.rss).toFixed(0)} MiB  (bots' CPU ${median(f.bots).toFixed(0)}%)`,
      );
      const engine = (name: string) => {
        const i = setup.watched.findIndex((w) => w.name === name);
        return i < 0 ? '-' : median(f.watched.map((round) => round[i]!)).toFixed(0);
      };
      rows.push({
        setup: setup.name,
        phase,
        matches: count,
        cells: [
          median(f.requests).toFixed(0),
          median(f.relays).toFixed(0),
          median(f.p50).toFixed(1),
          median(f.p99).toFixed(1),
          perServer,
          engine('Redis'),
          engine('PostgreSQL'),
          median(f.rss).toFixed(0),
          median(f.bots).toFixed(0),
          median(loads).toFixed(1),
        ],
      });
    }
  } finally {
    for (const w of workers) w.stop();
    await sleep(500);
    await setup.stop();
  }
}

async function main(): Promise<void> {
  const dir = mkdtempSync(path.join(tmpdir(), 'quillop-bench-matches-'));
  try {
    console.log(
      `${ROUNDS} rounds of ${SECONDS} s per phase (medians); realistic pace ${PACE_MS} ms mean per step; ${WORKERS} bot processes; server CPU per process; ` +
        `this machine: ${cpus().length} cores, load ${loadavg()[0]!.toFixed(1)}`,
    );
    for (const matches of list('QUILLOP_BENCH_MATCHES', '1000').map(Number)) {
      for (const kind of list('QUILLOP_BENCH_SETUPS', 'sqlite,one,cluster')) {
        await measure(kind, kind === 'cluster' ? Math.round(matches * CLUSTER_SCALE) : matches, dir);
      }
    }
    printTable();
  } finally {
    for (const folder of [dir, ...cleanUp]) rmSync(folder, { recursive: true, force: true });
  }
}

/** Every setup's figures side by side: latency in ms, CPU in % of one core (per server process), load the machine's over a minute. */
function printTable(): void {
  const head = ['setup', 'phase', 'matches', ...COLUMNS];
  const body = rows.map((r) => [r.setup, r.phase, String(r.matches), ...r.cells]);
  const widths = head.map((h, i) => Math.max(h.length, ...body.map((line) => line[i]!.length)));
  const line = (cells: string[]) => `| ${cells.map((c, i) => (i < 2 ? c.padEnd(widths[i]!) : c.padStart(widths[i]!))).join(' | ')} |`;
  console.log(`\n${line(head)}\n|${widths.map((w, i) => (i < 2 ? `${'-'.repeat(w + 1)}-` : `${'-'.repeat(w + 1)}:`)).join('|')}|`);
  for (const cells of body) console.log(line(cells));
}

if (process.argv.includes('--bots')) {
  void runBots();
} else {
  main().then(
    () => process.exit(0),
    (err: unknown) => {
      console.error(err);
      process.exit(1);
    },
  );
}
