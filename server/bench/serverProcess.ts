// What both benchmarks share: one server process from the built server on a free port with a fresh
// data folder, the game's configured call paths, and the median of a round's figures.
import { type ChildProcess, spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { packageRoot } from '../src/settings.js';

export const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;

export interface ServerProcess {
  /** "http://HOST:PORT" as the server printed it. */
  base: string;
  process: ChildProcess;
  /** The URL of a call of the game's configuration (resources/Configuration/Configuration.json). */
  urlOf(key: string): string;
  stop(): void;
}

export async function startServerProcess(env: Record<string, string>): Promise<ServerProcess> {
  const root = packageRoot();
  const paths = (
    JSON.parse(readFileSync(path.join(root, '..', 'resources', 'Configuration', 'Configuration.json'), 'utf8')) as {
      API: Record<string, string>;
    }
  ).API;
  const dataDir = mkdtempSync(path.join(tmpdir(), 'quillop-bench-'));
  const server = spawn(process.execPath, [path.join(root, 'dist', 'src', 'main.js')], {
    env: {
      ...process.env,
      QUILLOP_PORT: '0',
      QUILLOP_SERVER_DATA: dataDir,
      QUILLOP_LOG_LEVEL: 'error',
      QUILLOP_DEVELOPMENT_KEYS: '1',
      ...env,
    },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const stop = () => {
    server.kill('SIGTERM');
    rmSync(dataDir, { recursive: true, force: true });
  };
  try {
    const base = await new Promise<string>((resolve, reject) => {
      let out = '';
      server.stdout!.on('data', (d) => {
        out += d;
        const found = /listening on (\S+)/.exec(out);
        if (found) resolve(found[1]!);
      });
      server.on('exit', () => reject(new Error('the server stopped')));
    });
    return { base, process: server, urlOf: (key) => `${base}/api/${paths[key]}`, stop };
  } catch (err) {
    stop();
    throw err;
  }
}
