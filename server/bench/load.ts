// Load benchmark of one server process: LOGIN (an scrypt check per request, at the production cost)
// and UPDATE_USER_COINS (one coin transaction per request). Rounds of the two calls alternate, so
// both see the same machine; the medians of the rounds are printed. Not a pass/fail test.
//   QUILLOP_BENCH_SECONDS      seconds per round (default 5)
//   QUILLOP_BENCH_ROUNDS       rounds per call (default 3)
//   QUILLOP_BENCH_CONNECTIONS  concurrent connections (default 10)
import autocannon from 'autocannon';
import { median, startServerProcess } from './serverProcess.js';

const seconds = Number(process.env.QUILLOP_BENCH_SECONDS ?? 5);
const rounds = Number(process.env.QUILLOP_BENCH_ROUNDS ?? 3);
const connections = Number(process.env.QUILLOP_BENCH_CONNECTIONS ?? 10);

async function main(): Promise<void> {
  const server = await startServerProcess({
    QUILLOP_AUTH_RATE_LIMIT: '1000000000',
    QUILLOP_STARTING_COINS: '1000000000',
  });
  try {
    const url = server.urlOf;
    const form = { 'content-type': 'application/x-www-form-urlencoded' };
    const loginBody = new URLSearchParams({
      email: 'bench@example.com',
      password: 'bench-password',
      device_id: 'bench',
      device_type: 'A',
      device_token: '1234',
    }).toString();
    const signUp = await fetch(url('SIGN_UP'), {
      method: 'POST',
      headers: form,
      body: new URLSearchParams({ email: 'bench@example.com', password: 'bench-password', name: 'Bench' }).toString(),
    }).then((r) => r.json() as Promise<{ token: string; result: { id: string }[] }>);
    const coinsBody = new URLSearchParams({ user_id: signUp.result[0]!.id, txn_type: 'C', coins: '-1' }).toString();

    const calls = {
      LOGIN: { url: url('LOGIN'), method: 'POST', headers: form, body: loginBody },
      UPDATE_USER_COINS: {
        url: url('UPDATE_USER_COINS'),
        method: 'POST',
        headers: { ...form, authorization: `Bearer ${signUp.token}` },
        body: coinsBody,
      },
    };
    const figures: Record<string, { rps: number[]; p50: number[]; p99: number[]; bad: number }> = {};
    for (let round = 0; round < rounds; round++) {
      for (const [name, call] of Object.entries(calls)) {
        const result = await autocannon({ ...call, connections, duration: seconds });
        const f = (figures[name] ??= { rps: [], p50: [], p99: [], bad: 0 });
        f.rps.push(result.requests.average);
        f.p50.push(result.latency.p50);
        f.p99.push(result.latency.p99);
        f.bad += result.non2xx + result.errors + result.timeouts;
      }
    }
    console.log(`one server process, ${connections} connections, ${rounds} rounds of ${seconds} s per call (medians)`);
    for (const [name, f] of Object.entries(figures)) {
      console.log(
        `${name.padEnd(18)} ${median(f.rps).toFixed(0).padStart(7)} requests/s   p50 ${median(f.p50).toFixed(1)} ms   p99 ${median(f.p99).toFixed(1)} ms   failed ${f.bad}`,
      );
    }
    const [login, coins] = [median(figures.LOGIN!.rps), median(figures.UPDATE_USER_COINS!.rps)];
    console.log(`UPDATE_USER_COINS / LOGIN throughput: ${(coins / login).toFixed(1)}x`);
  } finally {
    server.stop();
  }
}

main().catch((err: unknown) => {
  console.error(err);
  process.exit(1);
});
