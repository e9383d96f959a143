// The engines a server of several processes stands on, started on this machine in a folder of their
// own: PostgreSQL (initdb + pg_ctl, a data folder owned by the postgres user when run as root, which
// PostgreSQL refuses), Redis, the game-server processes and HAProxy in front. Each listens on
// loopback on a free port, with a password made for the run; each stop ends only what was started.
// The cluster script (start.ts), the tests and the benchmark all start them through here.
import { type ChildProcess, execFileSync, spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { once } from 'node:events';
import { chmodSync, chownSync, existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import path from 'node:path';
import { packageRoot } from '../src/settings.js';

/** A port nothing listens on just now. */
export async function freePort(): Promise<number> {
  const probe = createServer();
  probe.listen(0, '127.0.0.1');
  await once(probe, 'listening');
  const port = (probe.address() as { port: number }).port;
  probe.close();
  await once(probe, 'close');
  return port;
}

const secret = () => randomBytes(18).toString('hex');

function postgresBin(tool: string): string {
  const root = '/usr/lib/postgresql';
  const versions = existsSync(root) ? readdirSync(root).sort((a, b) => Number(b) - Number(a)) : [];
  for (const v of versions) {
    const file = path.join(root, v, 'bin', tool);
    if (existsSync(file)) return file;
  }
  throw new Error(`PostgreSQL's ${tool} is not installed (scripts/install-deps installs postgresql)`);
}

function waitForOutput(child: ChildProcess, pattern: RegExp, what: string, timeoutMs = 20_000): Promise<string> {
  return new Promise((resolve, reject) => {
    let seen = '';
    const timer = setTimeout(() => fail(new Error(`${what} did not start within ${timeoutMs} ms: ${seen.slice(-400)}`)), timeoutMs);
    const fail = (err: Error) => {
      clearTimeout(timer);
      reject(err);
    };
    const look = (chunk: Buffer) => {
      seen += chunk.toString();
      const found = pattern.exec(seen);
      if (found !== null) {
        clearTimeout(timer);
        resolve(found[1] ?? found[0]);
      }
    };
    child.stdout?.on('data', look);
    child.stderr?.on('data', look);
    child.once('exit', (code) => fail(new Error(`${what} exited (status ${code}) before it was ready: ${seen.slice(-400)}`)));
  });
}

async function stopChild(child: ChildProcess, signal: NodeJS.Signals = 'SIGTERM'): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const exited = once(child, 'exit');
  child.kill(signal);
  await exited;
}

export interface Postgres {
  /** postgres://USER:PASSWORD@127.0.0.1:PORT/DATABASE */
  url: string;
  port: number;
  /** A new, empty database on the same engine, and its URL. */
  createDatabase(name: string): Promise<string>;
  /** Stops the engine (a fast shutdown: open transactions are rolled back). */
  stop(): Promise<void>;
  /** Starts it again on the same folder and port. */
  start(): Promise<void>;
}

/**
 * PostgreSQL with a data folder of its own under `dir`. As root, `dir` belongs to the postgres user
 * and the tools run as that user (PostgreSQL refuses to run as root); the folders above it must let
 * that user through.
 */
export async function startPostgres(dir: string, options: { durable?: boolean; port?: number } = {}): Promise<Postgres> {
  const data = path.join(dir, 'postgres');
  const asRoot = process.getuid?.() === 0;
  const pwfile = path.join(dir, 'postgres.password');
  // A folder that holds a database already is started again as it is, with its password.
  const existing = existsSync(path.join(data, 'PG_VERSION'));
  mkdirSync(data, { recursive: true });
  const password = existing ? readFileSync(pwfile, 'utf8').trim() : secret();
  if (!existing) writeFileSync(pwfile, `${password}\n`, { mode: 0o600 });
  if (asRoot) {
    const uid = Number(execFileSync('id', ['-u', 'postgres']).toString().trim());
    const gid = Number(execFileSync('id', ['-g', 'postgres']).toString().trim());
    for (const p of [dir, data, pwfile]) chownSync(p, uid, gid);
    chmodSync(dir, 0o700);
  }
  const run = (tool: string, args: string[]) => {
    const command = asRoot ? 'runuser' : postgresBin(tool);
    const all = asRoot ? ['-u', 'postgres', '--', postgresBin(tool), ...args] : args;
    try {
      execFileSync(command, all, { stdio: ['ignore', 'pipe', 'pipe'] });
    } catch (err) {
      throw new Error(`${tool} failed: ${String((err as { stderr?: Buffer }).stderr ?? (err as Error).message).trim()}`);
    }
  };
  if (!existing) run('initdb', ['-D', data, '-U', 'quillop', '--pwfile', pwfile, '--auth=scram-sha-256', '-E', 'UTF8', '--no-instructions']);
  const port = options.port ?? (await freePort());
  const settings = [
    `-c port=${port}`,
    '-c listen_addresses=127.0.0.1',
    `-c unix_socket_directories=${dir}`,
    '-c max_connections=200',
    // Tests and benchmarks throw the data away; the cluster script keeps it.
    ...(options.durable === true ? [] : ['-c fsync=off', '-c synchronous_commit=off', '-c full_page_writes=off']),
  ].join(' ');
  const log = path.join(dir, 'postgres.log');
  const start = async () => run('pg_ctl', ['-D', data, '-l', log, '-o', settings, '-w', '-t', '30', 'start']);
  await start();
  const base = `postgres://quillop:${password}@127.0.0.1:${port}`;
  const { default: pg } = await import('pg');
  return {
    url: `${base}/postgres`,
    port,
    async createDatabase(name: string) {
      const client = new pg.Client({ connectionString: `${base}/postgres` });
      await client.connect();
      try {
        await client.query(`CREATE DATABASE ${name}`);
      } finally {
        await client.end();
      }
      return `${base}/${name}`;
    },
    async stop() {
      run('pg_ctl', ['-D', data, '-m', 'fast', '-w', 'stop']);
    },
    start,
  };
}

export interface Redis {
  /** redis://:PASSWORD@127.0.0.1:PORT */
  url: string;
  port: number;
  process: ChildProcess;
  stop(): Promise<void>;
  start(): Promise<void>;
}

/** Redis on a free port, keeping nothing on disk unless asked (the cluster script asks). */
export async function startRedis(dir: string, options: { durable?: boolean; port?: number } = {}): Promise<Redis> {
  const folder = path.join(dir, 'redis');
  const config = path.join(folder, 'redis.conf');
  // Started again on a folder of an earlier run, it keeps that run's password.
  const earlier = existsSync(config) ? /^requirepass (\S+)$/m.exec(readFileSync(config, 'utf8'))?.[1] : undefined;
  const password = earlier ?? secret();
  const port = options.port ?? (await freePort());
  mkdirSync(folder, { recursive: true });
  writeFileSync(
    config,
    [
      `port ${port}`,
      'bind 127.0.0.1',
      `dir ${folder}`,
      `requirepass ${password}`,
      options.durable === true ? 'appendonly yes' : 'appendonly no',
      options.durable === true ? '' : 'save ""',
      'daemonize no',
      'loglevel warning',
      '',
    ].join('\n'),
    { mode: 0o600 },
  );
  const redis: Redis = {
    url: `redis://:${password}@127.0.0.1:${port}`,
    port,
    process: null as unknown as ChildProcess,
    async start() {
      const child = spawn('redis-server', [config], { stdio: ['ignore', 'pipe', 'pipe'] });
      redis.process = child;
      // With loglevel warning Redis says nothing when ready: ask it.
      const deadline = Date.now() + 10_000;
      for (;;) {
        try {
          execFileSync('redis-cli', ['-p', String(port), '--no-auth-warning', '-a', password, 'ping'], { stdio: 'pipe' });
          return;
        } catch {
          if (child.exitCode !== null || Date.now() > deadline) throw new Error(`Redis did not start on port ${port}`);
          await new Promise((r) => setTimeout(r, 50));
        }
      }
    },
    stop: () => stopChild(redis.process),
  };
  await redis.start();
  return redis;
}

export interface GameServerProcess {
  port: number;
  url: string;
  process: ChildProcess;
  /** Everything it wrote to stderr. */
  log(): string;
  stop(signal?: NodeJS.Signals): Promise<void>;
}

/**
 * One server process (the built dist/src/main.js) with the given settings, on a free port unless one
 * is set. Its log is kept for `log()`, or passed on to this process's stderr with `echo`; `nodeArgs`
 * go to node before the script (a profiler's, say).
 */
export async function startServerProcess(
  env: Record<string, string>,
  options: { echo?: boolean; nodeArgs?: string[] } = {},
): Promise<GameServerProcess> {
  const child = spawn(process.execPath, [...(options.nodeArgs ?? []), path.join(packageRoot(), 'dist', 'src', 'main.js')], {
    env: { PATH: process.env.PATH ?? '', QUILLOP_PORT: '0', ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let stderr = '';
  if (options.echo === true) child.stderr!.pipe(process.stderr);
  else child.stderr!.on('data', (d) => (stderr += d));
  const url = await waitForOutput(child, /listening on (http:\/\/\S+)/, 'the server');
  return {
    port: Number(new URL(url).port),
    url,
    process: child,
    log: () => stderr,
    stop: (signal = 'SIGTERM') => stopChild(child, signal),
  };
}

export interface Balancer {
  port: number;
  url: string;
  stop(): Promise<void>;
}

/** HAProxy in front of the servers, from cluster/haproxy.cfg with their addresses filled in. */
export async function startBalancer(dir: string, servers: { host: string; port: number }[], port?: number): Promise<Balancer> {
  const listen = port ?? (await freePort());
  const template = readFileSync(path.join(packageRoot(), 'cluster', 'haproxy.cfg'), 'utf8');
  const lines = servers.map((s, i) => `    server game${i + 1} ${s.host}:${s.port} check inter 500 fall 2 rise 2`).join('\n');
  const config = template.replaceAll('@LISTEN@', `127.0.0.1:${listen}`).replaceAll('@SERVERS@', lines);
  const file = path.join(dir, 'haproxy.cfg');
  writeFileSync(file, config);
  execFileSync('haproxy', ['-c', '-q', '-f', file], { stdio: 'pipe' });
  const child = spawn('haproxy', ['-db', '-f', file], { stdio: ['ignore', 'pipe', 'pipe'] });
  const deadline = Date.now() + 10_000;
  for (;;) {
    const ready = await fetch(`http://127.0.0.1:${listen}/api/no-such-call`).then(
      () => true,
      () => false,
    );
    if (ready) break;
    if (child.exitCode !== null || Date.now() > deadline) throw new Error(`HAProxy did not start on port ${listen}`);
    await new Promise((r) => setTimeout(r, 50));
  }
  return { port: listen, url: `http://127.0.0.1:${listen}`, stop: () => stopChild(child) };
}
