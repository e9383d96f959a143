// Test harness: a real server on a free loopback port with a fresh data folder and database, a
// clock the test moves by hand, and a client that finds every call's URL the way the game does, in
// resources/Configuration/Configuration.json.
//
// With QUILLOP_TEST_POSTGRES_URL and QUILLOP_TEST_REDIS_URL set (server/cluster/test.ts sets them
// for its pass), the "server" is three servers sharing a fresh PostgreSQL database and a Redis key
// prefix of their own, each on its own port with its own Socket.IO server and engine connections,
// and every connection and call a test makes goes to the next of them in turn.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createQuillopServer, type QuillopServer } from '../src/app.js';
import { randomBytes } from 'node:crypto';
import pg from 'pg';
import { type GameStore, MemoryGameState } from '../src/game/state.js';
import { API_CALLS, type ApiKey } from '../src/api/calls.js';
import { signSocialProof } from '../src/auth/socialProof.js';
import { createLogger } from '../src/log.js';
import Database from 'better-sqlite3';
import { type Settings, loadSettings, packageRoot } from '../src/settings.js';

export const CONFIGURATION_FILE = path.join(packageRoot(), '..', 'resources', 'Configuration', 'Configuration.json');

export function configuredPaths(): Record<string, string> {
  const parsed = JSON.parse(readFileSync(CONFIGURATION_FILE, 'utf8')) as { API: Record<string, string> };
  return parsed.API;
}

/** Monday 5 January 2026, 12:00 UTC. */
export const MONDAY_NOON = Date.UTC(2026, 0, 5, 12);
export const HOUR = 3_600_000;

export interface Answer {
  http: number;
  body: any;
  text: string;
}

export interface Fields {
  [name: string]: string;
}

export interface TestServer {
  /** The server's address; with several servers, the next one's each time it is read. */
  readonly url: string;
  /** The first server (every server shares its store with the others). */
  server: QuillopServer;
  servers: QuillopServer[];
  /** What the game server remembers: its tables, rooms and matches. */
  gameState: GameStore;
  dataDir: string;
  clock: { now: number };
  logLines: string[];
  /** Sends a call as the game does: its method, a URL-encoded form, and the session header when given. */
  call(key: ApiKey, fields?: Fields, token?: string): Promise<Answer>;
  /** Sends arbitrary bytes to a call's URL. */
  raw(key: ApiKey, init: RequestInit): Promise<Answer>;
  urlOf(key: ApiKey): string;
  close(): Promise<void>;
}

export async function send(url: string, init: RequestInit): Promise<Answer> {
  const response = await fetch(url, init);
  const text = await response.text();
  let body: unknown = null;
  try {
    body = JSON.parse(text);
  } catch {
    body = null;
  }
  return { http: response.status, body, text };
}

/** Settings for tests: fast password hashing, a login limit no ordinary test reaches, the development keys. */
export function testEnv(dataDir: string, env: Fields = {}): Fields {
  return {
    QUILLOP_DEVELOPMENT_KEYS: '1',
    QUILLOP_PORT: '0',
    QUILLOP_HOST: '127.0.0.1',
    QUILLOP_SERVER_DATA: dataDir,
    QUILLOP_SCRYPT_COST: '1024',
    QUILLOP_AUTH_RATE_LIMIT: '100000',
    QUILLOP_LOG_LEVEL: 'debug',
    ...env,
  };
}

/** The engines of the cluster pass, when it runs: PostgreSQL's administrative URL and Redis's. */
export const sharedEngines = {
  postgres: process.env.QUILLOP_TEST_POSTGRES_URL ?? null,
  redis: process.env.QUILLOP_TEST_REDIS_URL ?? null,
};

/** The rows of a query without parameters, read straight from the server's database, SQLite or PostgreSQL (numbers as numbers). */
export async function storeRows(settings: Settings, query: string): Promise<Record<string, any>[]> {
  if (settings.databaseUrl === null) {
    const db = new Database(settings.dbFile, { readonly: true });
    try {
      return db.prepare(query).all() as Record<string, any>[];
    } finally {
      db.close();
    }
  }
  const client = new pg.Client({ connectionString: settings.databaseUrl });
  await client.connect();
  try {
    const numeric = (v: unknown) => (typeof v === 'string' && /^-?\d+$/.test(v) ? Number(v) : v);
    return (await client.query(query)).rows.map((r) => Object.fromEntries(Object.entries(r).map(([k, v]) => [k, numeric(v)])));
  } finally {
    await client.end();
  }
}

/** A fresh, empty database on the pass's PostgreSQL, and its URL. */
export async function freshDatabase(adminUrl: string): Promise<string> {
  const name = `t_${randomBytes(8).toString('hex')}`;
  const client = new pg.Client({ connectionString: adminUrl });
  await client.connect();
  try {
    await client.query(`CREATE DATABASE ${name}`);
  } finally {
    await client.end();
  }
  const url = new URL(adminUrl);
  url.pathname = `/${name}`;
  return url.toString();
}

/** The settings that put a server on the pass's engines: a database and a key prefix for this test's servers alone. */
export async function sharedEnv(): Promise<Fields> {
  if (sharedEngines.postgres === null || sharedEngines.redis === null) return {};
  return {
    QUILLOP_DATABASE_URL: await freshDatabase(sharedEngines.postgres),
    QUILLOP_REDIS_URL: sharedEngines.redis,
    QUILLOP_REDIS_PREFIX: `t${randomBytes(6).toString('hex')}:`,
  };
}

export async function startServer(env: Fields = {}, options: { game?: boolean } = {}): Promise<TestServer> {
  const dataDir = mkdtempSync(path.join(tmpdir(), 'quillop-server-test-'));
  const clock = { now: MONDAY_NOON };
  const logLines: string[] = [];
  const engines = await sharedEnv();
  const clustered = engines.QUILLOP_REDIS_URL !== undefined;
  const settings = loadSettings(testEnv(dataDir, { ...engines, ...env }));
  const gameState = clustered ? undefined : new MemoryGameState();
  const servers: QuillopServer[] = [];
  for (let i = 0; i < (clustered ? 3 : 1); i++) {
    servers.push(
      await createQuillopServer(settings, {
        now: () => clock.now,
        log: createLogger('debug', (line) => logLines.push(line)),
        game: options.game === true,
        gameState,
      }),
    );
  }
  const urls: string[] = [];
  for (const s of servers) urls.push(await s.listen());
  const server = servers[0]!;
  let turn = 0;
  const next = () => urls[turn++ % urls.length]!;
  const domainOf = (url: string) => configuredPaths().DOMAIN!.replace(/^http:\/\/[^/]+/, url);
  const urlOf = (key: ApiKey) => domainOf(next()) + configuredPaths()[key];

  return {
    get url() {
      return next();
    },
    server,
    servers,
    gameState: gameState ?? server.context.shared!.games(),
    dataDir,
    clock,
    logLines,
    urlOf,
    call(key, fields = {}, token) {
      const method = API_CALLS[key].method;
      const headers: Record<string, string> = {};
      if (token !== undefined) headers.authorization = `Bearer ${token}`;
      if (method === 'GET') return send(urlOf(key), { method, headers });
      headers['content-type'] = 'application/x-www-form-urlencoded';
      return send(urlOf(key), { method, headers, body: new URLSearchParams(fields).toString() });
    },
    raw(key, init) {
      return send(urlOf(key), init);
    },
    async close() {
      for (const s of servers) await s.close();
      rmSync(dataDir, { recursive: true, force: true });
      assertNoEnginePasswords(settings, logLines);
    },
  };
}

/** Fails when a log line holds the password of PostgreSQL or Redis: every test of the cluster pass checks its log as it closes. */
export function assertNoEnginePasswords(settings: Settings, lines: string[]): void {
  const passwords = [settings.databaseUrl, settings.redisUrl].flatMap((url) => (url === null ? [] : [decodeURIComponent(new URL(url).password)]));
  for (const password of passwords.filter((p) => p !== '')) {
    const line = lines.find((l) => l.includes(password));
    if (line !== undefined) throw new Error(`an engine's password was logged: ${line.replaceAll(password, '[the password]')}`);
  }
}

export const DEVICE: Fields = { device_id: 'test-device-1', device_type: 'A', device_token: '1234' };

let counter = 0;

/** Signs up a fresh e-mail account through the e-mail sign-up form. */
export async function signUpPlayer(t: TestServer, name = 'Player') {
  counter += 1;
  const email = `player${counter}.${Date.now()}@example.com`;
  const password = `secret-${counter}-${Date.now()}`;
  const answer = await t.call('SIGN_UP', {
    email,
    password,
    name,
    role: 'user',
    ...DEVICE,
    first_name: name,
    last_name: '',
    country_id: '1',
    state_id: '1',
    active_status: 'A',
  });
  if (answer.body?.status !== '1') throw new Error(`sign-up failed: ${answer.text}`);
  const record = answer.body.result[0];
  return {
    email,
    password,
    token: answer.body.token as string,
    id: record.id as string,
    sessionId: record.user_session.session_id as string,
    record,
  };
}

export type Player = Awaited<ReturnType<typeof signUpPlayer>>;

export function socialProof(t: TestServer, type: string, id: string, atMs = t.clock.now): string {
  return signSocialProof(t.server.context.settings.socialKey, type, id, Math.floor(atMs / 1000));
}

/** The fields of the social (Facebook) sign-up and login forms, with a valid proof. */
export function socialForm(t: TestServer, socialId: string, first: string, friendIds?: string[]): Fields {
  const fields: Fields = {
    name: `${first}Smith`,
    role: 'user',
    user_image: 'http://graph.example/picture',
    ...DEVICE,
    first_name: first,
    last_name: 'Smith',
    country_id: '1',
    state_id: '1',
    active_status: 'A',
    social_id: socialId,
    social_type: 'F',
    social_proof: socialProof(t, 'F', socialId),
  };
  if (friendIds !== undefined) fields.friend_ids = friendIds.join(',');
  return fields;
}

/** Follows "a.0.b" through a parsed answer. */
export function at(value: unknown, memberPath: string): unknown {
  return memberPath
    .split('.')
    .reduce<unknown>((v, key) => (v === null || typeof v !== 'object' ? undefined : (v as any)[key]), value);
}

/** A canonical 44-byte-header WAV of 16-bit mono PCM. */
export function makeWav(samples: number, sampleRate = 44100): Buffer {
  const data = samples * 2;
  const wav = Buffer.alloc(44 + data);
  wav.write('RIFF', 0, 'latin1');
  wav.writeUInt32LE(36 + data, 4);
  wav.write('WAVE', 8, 'latin1');
  wav.write('fmt ', 12, 'latin1');
  wav.writeUInt32LE(16, 16);
  wav.writeUInt16LE(1, 20);
  wav.writeUInt16LE(1, 22);
  wav.writeUInt32LE(sampleRate, 24);
  wav.writeUInt32LE(sampleRate * 2, 28);
  wav.writeUInt16LE(2, 32);
  wav.writeUInt16LE(16, 34);
  wav.write('data', 36, 'latin1');
  wav.writeUInt32LE(data, 40);
  for (let i = 0; i < samples; i++) wav.writeInt16LE(Math.round(8000 * Math.sin(i / 10)), 44 + 2 * i);
  return wav;
}
