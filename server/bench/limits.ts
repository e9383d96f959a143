// Benchmark of the login rate limiter: attempts per second from fresh addresses while the table
// holds none, and while it holds 100,000 addresses whose windows are all still open (an attacker's
// spread of addresses). Medians of QUILLOP_BENCH_ROUNDS (5) rounds. Not a pass/fail test.
import { RateLimiter } from '../src/auth/rateLimit.js';
import { median } from './serverProcess.js';

const rounds = Number(process.env.QUILLOP_BENCH_ROUNDS ?? 5);
const ATTEMPTS = 200_000;

function attemptsPerSecond(held: number): number {
  const clock = { now: 0 };
  const limiter = new RateLimiter(20, 60_000, () => clock.now);
  for (let i = 0; i < held; i++) limiter.take(`held-${i}`);
  const start = process.hrtime.bigint();
  for (let i = 0; i < ATTEMPTS; i++) {
    clock.now = 1 + Math.floor((i / ATTEMPTS) * 1000); // all within the held windows
    limiter.take(`fresh-${i % 1000}`);
  }
  return ATTEMPTS / (Number(process.hrtime.bigint() - start) / 1e9);
}

const figures: Record<string, number[]> = { empty: [], '100,000 held': [] };
for (let round = 0; round < rounds; round++) {
  figures.empty!.push(attemptsPerSecond(0));
  figures['100,000 held']!.push(attemptsPerSecond(100_000));
}
console.log(`login rate limiter, ${ATTEMPTS} attempts from 1,000 addresses per round, ${rounds} rounds (medians)`);
for (const [name, values] of Object.entries(figures)) {
  console.log(`${name.padEnd(14)} ${(median(values) / 1000).toFixed(0).padStart(8)} thousand attempts/s`);
}
