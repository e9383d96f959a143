// The official socket.io-client doing what SocketIoBench does with ours, against the same server:
// round trips one at a time, then a burst. Prints one JSON line: p50 and p99 in microseconds and
// events per second.
//
//   node node-client.js <url> <round trips> <burst size>
"use strict";

const path = require("path");
const { createRequire } = require("module");

// The packages are those of the interop tests.
const requireInterop = createRequire(path.join(__dirname, "..", "..", "tests", "interop", "package.json"));
const { io } = requireInterop("socket.io-client");

const [url, rounds, burst] = [process.argv[2], Number(process.argv[3]), Number(process.argv[4])];
const kWarmUp = 200;

// The same argument the C++ side sends: a dice update as the game sends it.
const argument = (seq) => ({ turn_id: "2", dice_value: "6", user_id: "12", game_id: "g-1", seq: String(seq) });

const socket = io(url, { reconnection: false });

function roundTrip(seq) {
  return new Promise((resolve) => {
    socket.once("echo", resolve);
    socket.emit("echo", argument(seq));
  });
}

function percentile(sorted, p) {
  return sorted[Math.max(0, Math.ceil(p * sorted.length) - 1)];
}

async function measure() {
  for (let i = 0; i < kWarmUp; i += 1) await roundTrip(i);
  const samples = [];
  for (let i = 0; i < rounds; i += 1) {
    const start = process.hrtime.bigint();
    await roundTrip(i);
    samples.push(Number(process.hrtime.bigint() - start) / 1000);
  }
  samples.sort((a, b) => a - b);

  const start = process.hrtime.bigint();
  await new Promise((resolve) => {
    let received = 0;
    const onEcho = () => {
      received += 1;
      if (received === burst) {
        socket.off("echo", onEcho);
        resolve();
      }
    };
    socket.on("echo", onEcho);
    for (let i = 0; i < burst; i += 1) socket.emit("echo", argument(i));
  });
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;

  process.stdout.write(
    JSON.stringify({ p50: percentile(samples, 0.5), p99: percentile(samples, 0.99), eventsPerSecond: burst / seconds }) + "\n"
  );
  socket.close();
  process.exit(0);
}

// Measure over the WebSocket, as the C++ side does: wait for the upgrade.
socket.on("connect", () => {
  if (socket.io.engine.transport.name === "websocket") {
    measure();
  } else {
    socket.io.engine.once("upgrade", () => measure());
  }
});
socket.on("connect_error", (error) => {
  process.stderr.write(`node-client: ${error.message}\n`);
  process.exit(1);
});
