// The official Socket.IO server answering every "req_<name>" event with "res_<name>" and the envelope
// the game reads: {"status":"1","result": <the request's object, members in the order they came>}.
// Prints "LISTENING <port>" once it accepts connections on 127.0.0.1 and exits when its standard input
// closes, so a crashed test leaves no server behind.
//
//   node request_echo_server.js '{"port":4321}'     (default: a free port)
"use strict";

const http = require("http");
const { Server } = require("socket.io");

const options = JSON.parse(process.argv[2] || "{}");
const httpServer = http.createServer();
const io = new Server(httpServer);

io.on("connection", (socket) => {
  socket.onAny((event, argument) => {
    if (!event.startsWith("req_") || typeof argument !== "object" || argument === null) return;
    socket.emit("res_" + event.slice(4), { status: "1", result: argument });
  });
});

httpServer.listen(options.port ?? 0, "127.0.0.1", () => {
  process.stdout.write(`LISTENING ${httpServer.address().port}\n`);
});

process.stdin.on("end", () => process.exit(0));
process.stdin.resume();
process.on("SIGTERM", () => process.exit(0));
