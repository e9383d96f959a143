// A server of several processes on this machine: PostgreSQL and Redis with their data under one
// folder, N game-server processes, and HAProxy in front on one port. Prints where the balancer
// listens and runs until SIGINT or SIGTERM, then stops everything it started (the data stays, and a
// later start on the same folder goes on with it). The server's other settings (keys, limits) are
// taken from the environment as a single process takes them.
//   node dist/cluster/start.js [--dir DIR] [--processes N] [--port PORT]
//   (npm --prefix server run cluster -- --dir /var/tmp/quillop --processes 3 --port 8080)
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { packageRoot } from '../src/settings.js';
import { type GameServerProcess, freePort, startBalancer, startPostgres, startRedis, startServerProcess } from './engines.js';

async function main(): Promise<void> {
  const { values } = parseArgs({
    options: {
      dir: { type: 'string', default: path.join(packageRoot(), 'cluster', 'run') },
      processes: { type: 'string', default: '3' },
      port: { type: 'string', default: '8080' },
    },
  });
  const dir = path.resolve(values.dir!);
  const count = Number(values.processes);
  const port = Number(values.port);
  if (!Number.isInteger(count) || count < 1 || count > 64) throw new Error('--processes must be a whole number from 1 to 64');
  if (!Number.isInteger(port) || port < 1 || port > 65535) throw new Error('--port must be a port number');
  mkdirSync(dir, { recursive: true });

  const stops: (() => Promise<void>)[] = [];
  const stopAll = async () => {
    for (const stop of stops.reverse()) await stop().catch((err: Error) => console.error(`cluster: ${err.message}`));
  };
  let stopping = false;
  const onSignal = () => {
    if (stopping) return;
    stopping = true;
    console.log('cluster: stopping');
    void stopAll().then(() => process.exit(0));
  };
  process.on('SIGINT', onSignal);
  process.on('SIGTERM', onSignal);

  try {
    const postgres = await startPostgres(dir, { durable: true });
    stops.push(() => postgres.stop());
    const redis = await startRedis(dir, { durable: true });
    stops.push(() => redis.stop());
    console.log(`cluster: PostgreSQL on 127.0.0.1:${postgres.port}, Redis on 127.0.0.1:${redis.port} (data in ${dir})`);

    const ports = await Promise.all(Array.from({ length: count }, () => freePort()));
    const base = `http://127.0.0.1:${port}`;
    const servers: GameServerProcess[] = [];
    for (const serverPort of ports) {
      const server = await startServerProcess({
        ...Object.fromEntries(Object.entries(process.env).filter(([k]) => k.startsWith('QUILLOP_')) as [string, string][]),
        QUILLOP_PORT: String(serverPort),
        QUILLOP_DATABASE_URL: postgres.url,
        QUILLOP_REDIS_URL: redis.url,
        // Recordings: one folder for the processes of this machine.
        QUILLOP_SERVER_DATA: path.join(dir, 'data'),
        QUILLOP_TRUST_PROXY: '1',
        QUILLOP_PUBLIC_URL: process.env.QUILLOP_PUBLIC_URL ?? base,
      }, { echo: true });
      servers.push(server);
      stops.push(() => server.stop());
    }
    const balancer = await startBalancer(
      dir,
      servers.map((s) => ({ host: '127.0.0.1', port: s.port })),
      port,
    );
    stops.push(() => balancer.stop());
    console.log(`cluster: ${count} server processes on ports ${ports.join(', ')}`);
    console.log(`quillop-cluster listening on ${balancer.url}`);
  } catch (err) {
    await stopAll();
    throw err;
  }
}

main().catch((err: unknown) => {
  console.error(`cluster: ${(err as Error).message}`);
  process.exit(1);
});
