// Starting the server process: the one line scripts wait for, the defaults, and one clear line with
// a non-zero exit for a bad setting, an unusable database or a taken port.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { developmentKeyPair, rawPublicKey } from '../src/auth/signedProofs.js';
import { loadSettings, packageRoot } from '../src/settings.js';

const MAIN = path.join(packageRoot(), 'dist', 'src', 'main.js');
const DEVELOPMENT = { QUILLOP_DEVELOPMENT_KEYS: '1' };

interface Run {
  code: number | null;
  stdout: string;
  stderr: string;
}

/** Starts the server; `firstLine` resolves with its first stdout line, `exit` with its exit code and stderr. */
function launch(env: Record<string, string>) {
  const child = spawn(process.execPath, [MAIN], {
    env: { PATH: process.env.PATH ?? '', ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let stdout = '';
  let stderr = '';
  child.stderr.on('data', (d) => (stderr += d));
  const firstLine = new Promise<string>((resolve) => {
    child.stdout.on('data', (d) => {
      stdout += d;
      if (stdout.includes('\n')) resolve(stdout);
    });
  });
  const exit = new Promise<Run>((resolve) => child.on('close', (code) => resolve({ code, stdout, stderr })));
  return { child, firstLine, exit };
}

/** Runs the server until it prints its first line (then stops it) or exits by itself. */
function run(env: Record<string, string>): Promise<Run> {
  const server = launch(env);
  void server.firstLine.then(() => server.child.kill('SIGTERM'));
  return server.exit;
}

describe('server start-up', () => {
  let dir: string;
  before(() => {
    dir = mkdtempSync(path.join(tmpdir(), 'quillop-startup-'));
  });
  after(() => rmSync(dir, { recursive: true, force: true }));

  test('defaults: port 4321 on 127.0.0.1, data in server/data, database file inside it', () => {
    const s = loadSettings({ QUILLOP_DEVELOPMENT_KEYS: '1' });
    assert.deepEqual([s.port, s.host, s.freeCredits, s.startingCoins], [4321, '127.0.0.1', false, 2000]);
    assert.equal(s.dataDir, path.join(packageRoot(), 'data'));
    assert.equal(s.dbFile, path.join(packageRoot(), 'data', 'quillop.sqlite'));
    assert.equal(path.basename(packageRoot()), 'server');
  });

  test('on port 0 it prints one line with the port the system chose, and serves there', async () => {
    const { child, firstLine } = launch({ ...DEVELOPMENT, QUILLOP_PORT: '0', QUILLOP_SERVER_DATA: path.join(dir, 'port0') });
    try {
      const line = await firstLine;
      const match = /^quillop-server listening on http:\/\/127\.0\.0\.1:(\d+)\n$/.exec(line);
      assert.ok(match, line);
      assert.notEqual(match[1], '0');
      const answer = await fetch(`http://127.0.0.1:${match[1]}/api/leaderboard`);
      assert.equal(answer.status, 401);
    } finally {
      child.kill('SIGTERM');
    }
  });

  test('a bad setting or an unusable database stops it with one line naming the fault', async () => {
    const garbage = path.join(dir, 'garbage.sqlite');
    writeFileSync(garbage, 'this is not a database file, just some text that is long enough '.repeat(100));
    const folder = path.join(dir, 'a-folder');
    mkdirSync(folder);
    const base = { ...DEVELOPMENT, QUILLOP_PORT: '0', QUILLOP_SERVER_DATA: path.join(dir, 'data') };
    const ownKeys = {
      QUILLOP_DEVELOPMENT_KEYS: '0',
      QUILLOP_SOCIAL_KEY: 'a-key-of-our-own-deployment',
      QUILLOP_STORE_PUBLIC_KEY: rawPublicKey(developmentKeyPair('another store').publicKey).toString('hex'),
      QUILLOP_ADS_PUBLIC_KEY: rawPublicKey(developmentKeyPair('another ads service').publicKey).toString('hex'),
    };
    const cases: [Record<string, string>, RegExp][] = [
      // The development keys are public: without the setting that asks for them, each missing key stops it.
      [{ QUILLOP_DEVELOPMENT_KEYS: '0' }, /QUILLOP_SOCIAL_KEY must be set .*QUILLOP_DEVELOPMENT_KEYS=1/],
      [{ ...ownKeys, QUILLOP_STORE_PUBLIC_KEY: '' }, /QUILLOP_STORE_PUBLIC_KEY must be set .*QUILLOP_DEVELOPMENT_KEYS=1/],
      [{ ...ownKeys, QUILLOP_ADS_PUBLIC_KEY: '' }, /QUILLOP_ADS_PUBLIC_KEY must be set .*QUILLOP_DEVELOPMENT_KEYS=1/],
      [{ QUILLOP_TRUST_PROXY: 'yes' }, /QUILLOP_TRUST_PROXY must be the number of proxies/],
      [{ QUILLOP_TRUST_PROXY: '10.0.0.1/33' }, /QUILLOP_TRUST_PROXY/],
      [{ QUILLOP_PORT: 'abc' }, /QUILLOP_PORT must be a whole number from 0 to 65535/],
      [{ QUILLOP_PORT: '70000' }, /QUILLOP_PORT/],
      [{ QUILLOP_HOST: 'game.example' }, /QUILLOP_HOST must be an IP address/],
      [{ QUILLOP_HOST: '0.0.0.0' }, /QUILLOP_SOCIAL_KEY must be set/],
      [{ QUILLOP_SOCIAL_KEY: 'short' }, /QUILLOP_SOCIAL_KEY must be at least 16/],
      [{ QUILLOP_HOST: '0.0.0.0', QUILLOP_SOCIAL_KEY: 'a-key-of-our-own-deployment' }, /QUILLOP_STORE_PUBLIC_KEY must be set/],
      [{ QUILLOP_STORE_PUBLIC_KEY: 'abc' }, /QUILLOP_STORE_PUBLIC_KEY must be an Ed25519 public key/],
      [{ QUILLOP_ADS_PUBLIC_KEY: 'z'.repeat(64) }, /QUILLOP_ADS_PUBLIC_KEY must be an Ed25519 public key/],
      [{ QUILLOP_SPIN_PRIZES: '50,lots' }, /QUILLOP_SPIN_PRIZES/],
      [{ QUILLOP_FREE_CREDITS: 'maybe' }, /QUILLOP_FREE_CREDITS must be 1 or 0/],
      [{ QUILLOP_PUBLIC_URL: 'ftp://files.example' }, /QUILLOP_PUBLIC_URL/],
      [{ QUILLOP_SCRYPT_COST: '3000' }, /QUILLOP_SCRYPT_COST must be a power of two/],
      [{ QUILLOP_TEST_DICE: '6,6,1' }, /QUILLOP_TEST_DICE .* for tests only; set QUILLOP_ALLOW_TEST_DICE=1/],
      [{ QUILLOP_TEST_DICE: '6,7', QUILLOP_ALLOW_TEST_DICE: '1' }, /QUILLOP_TEST_DICE must be a comma-separated list of die values 1 to 6/],
      [{ QUILLOP_DB: garbage }, /cannot open database .*garbage\.sqlite/],
      [{ QUILLOP_DB: folder }, /cannot open database .*a-folder/],
      [{ QUILLOP_DB: path.join(dir, 'missing', 'db.sqlite') }, /cannot open database/],
      // An engine that cannot be reached is named, with where it was looked for, never its password.
      [{ QUILLOP_DATABASE_URL: 'postgres://quillop:s3cret-pass@127.0.0.1:1/quillop' }, /cannot use PostgreSQL at 127\.0\.0\.1:1\/quillop \(QUILLOP_DATABASE_URL\)/],
      [{ QUILLOP_REDIS_URL: 'redis://:s3cret-pass@127.0.0.1:1' }, /cannot reach Redis at 127\.0\.0\.1:1 \(QUILLOP_REDIS_URL\)/],
      [{ QUILLOP_DATABASE_URL: 'mysql://s3cret-pass@db' }, /QUILLOP_DATABASE_URL must be a URL of the form postgres:\/\//],
      [{ QUILLOP_REDIS_URL: 's3cret-pass' }, /QUILLOP_REDIS_URL must be a URL of the form redis:\/\//],
    ];
    assert.doesNotThrow(() => loadSettings(ownKeys), 'keys of its own need no setting');
    for (const [env, message] of cases) {
      const result = await run({ ...base, ...env });
      assert.equal(result.code, 1, JSON.stringify(env));
      assert.equal(result.stdout, '', JSON.stringify(env));
      assert.match(result.stderr, /^quillop-server: [^\n]+\n$/, JSON.stringify(env));
      assert.match(result.stderr, message);
      assert.doesNotMatch(result.stderr, /s3cret/, 'no password in the message');
    }
  });

  test('forced dice, explicitly allowed, start with a warning', async () => {
    const result = await run({
      ...DEVELOPMENT,
      QUILLOP_PORT: '0',
      QUILLOP_SERVER_DATA: path.join(dir, 'dice'),
      QUILLOP_TEST_DICE: '6, 6,3',
      QUILLOP_ALLOW_TEST_DICE: '1',
    });
    assert.match(result.stdout, /listening on/);
    assert.match(result.stderr, /WARN QUILLOP_TEST_DICE is on: the first 3 rolls of every match are forced \(6,6,3\)/);
  });

  test('a port already taken is one line and exit 1', async () => {
    const first = launch({ ...DEVELOPMENT, QUILLOP_PORT: '0', QUILLOP_SERVER_DATA: path.join(dir, 'taken') });
    try {
      const port = /:(\d+)\n/.exec(await first.firstLine)![1]!;
      const second = await run({ ...DEVELOPMENT, QUILLOP_PORT: port, QUILLOP_SERVER_DATA: path.join(dir, 'taken') });
      assert.equal(second.code, 1);
      assert.match(second.stderr, /^quillop-server: cannot listen: [^\n]+\n$/);
    } finally {
      first.child.kill('SIGTERM');
    }
  });
});
