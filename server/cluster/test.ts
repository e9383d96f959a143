// The server's tests of the store, tables, matches and settlement on the engines of a server of
// several processes: one PostgreSQL and one Redis for the whole pass (each test's servers get a fresh
// database and a key prefix of their own, see test/helpers.ts), then the tests that need separate
// processes behind the balancer (test/cluster/). Stops the engines and exits with the tests' status.
//   node dist/cluster/test.js            (npm run test:cluster)
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { existsSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { packageRoot } from '../src/settings.js';
import { startPostgres, startRedis } from './engines.js';

const SHARED_TESTS = ['coins', 'gameRules', 'gameMatches', 'gameRooms', 'fairPlay', 'sessions', 'progress'];

async function main(): Promise<number> {
  const dir = mkdtempSync(path.join(tmpdir(), 'quillop-cluster-test-'));
  const started = performance.now();
  const postgres = await startPostgres(dir);
  try {
    const redis = await startRedis(dir);
    try {
      console.log(`cluster pass: PostgreSQL on port ${postgres.port}, Redis on port ${redis.port} (${((performance.now() - started) / 1000).toFixed(1)} s to start)`);
      const tests = path.join(packageRoot(), 'dist', 'test');
      const files = [
        ...SHARED_TESTS.map((name) => path.join(tests, `${name}.test.js`)),
        ...(existsSync(path.join(tests, 'cluster')) ? readdirSync(path.join(tests, 'cluster')) : [])
          .filter((f) => f.endsWith('.test.js'))
          .map((f) => path.join(tests, 'cluster', f)),
      ];
      const child = spawn(process.execPath, ['--test', '--test-concurrency=2', ...files], {
        env: { ...process.env, QUILLOP_TEST_POSTGRES_URL: postgres.url, QUILLOP_TEST_REDIS_URL: redis.url },
        stdio: 'inherit',
      });
      const [code] = (await once(child, 'exit')) as [number | null];
      return code ?? 1;
    } finally {
      await redis.stop();
    }
  } finally {
    await postgres.stop();
    rmSync(dir, { recursive: true, force: true });
  }
}

main().then(
  (code) => process.exit(code),
  (err: unknown) => {
    console.error(`cluster pass: ${(err as Error).stack ?? String(err)}`);
    process.exit(1);
  },
);
