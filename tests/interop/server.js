// The official Socket.IO server, configured for one interop scenario. Prints "LISTENING <port>" once it
// accepts connections on 127.0.0.1 and exits when its standard input closes, so a crashed test leaves
// no server behind.
//
//   node server.js '{"pingInterval":100,"transports":["polling"],...}'
//
// Options: pingInterval, pingTimeout, maxHttpBufferSize, transports (as the server takes them),
// port (default: a free one), tls {key, cert} (PEM file paths), cookie (the engine's "io" session
// cookie plus a load balancer's "lb" cookie), refuseUpgrade (WebSocket requests are answered 403),
// keepAliveTimeout (ms an idle HTTP connection is kept open; Node's default is 5000).
//
// Events a client can send: "echo" (sent back as is), "burst" {count} (that many "burst" events
// {seq}), "kick" (the server ends the session), "info" (answered with "info": the transport, pongs
// received, the cookies of the last polling and upgrade requests, the reason of the last
// disconnect), "binary" (a binary event, then "after-binary"), "ping" {count} (that many Engine.IO
// heartbeat pings at once, as the server's own timer would send them one interval apart).
"use strict";

const fs = require("fs");
const http = require("http");
const https = require("https");
const { Server } = require("socket.io");

const options = JSON.parse(process.argv[2] || "{}");

const httpServer = options.tls
  ? https.createServer({ key: fs.readFileSync(options.tls.key), cert: fs.readFileSync(options.tls.cert) })
  : http.createServer();

if (options.keepAliveTimeout) httpServer.keepAliveTimeout = options.keepAliveTimeout;

const io = new Server(httpServer, {
  pingInterval: options.pingInterval ?? 25000,
  pingTimeout: options.pingTimeout ?? 20000,
  maxHttpBufferSize: options.maxHttpBufferSize ?? 1e6,
  transports: options.transports ?? ["polling", "websocket"],
  cookie: options.cookie ? { name: "io", path: "/", httpOnly: true, sameSite: "lax" } : false,
});

const seen = { pollCookie: "", upgradeCookie: "", lastDisconnect: "" };

if (options.cookie) {
  io.engine.on("initial_headers", (headers) => {
    const existing = headers["Set-Cookie"] ?? [];
    headers["Set-Cookie"] = [].concat(existing, "lb=node-7; Path=/; HttpOnly");
  });
}
io.engine.on("headers", (headers, request) => {
  if (request.url.includes("sid=") && request.headers.cookie) seen.pollCookie = request.headers.cookie;
});
httpServer.on("upgrade", (request) => {
  seen.upgradeCookie = request.headers.cookie ?? "";
});

if (options.refuseUpgrade) {
  // Like a proxy that does not pass WebSockets: the handshake still offers the upgrade.
  httpServer.removeAllListeners("upgrade");
  httpServer.on("upgrade", (request, socket) => {
    seen.upgradeCookie = request.headers.cookie ?? "";
    socket.end("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  });
}

io.on("connection", (socket) => {
  let pongs = 0;
  socket.conn.on("packet", (packet) => {
    if (packet.type === "pong") pongs += 1;
  });
  socket.on("disconnect", (reason) => {
    seen.lastDisconnect = reason;
  });

  socket.on("echo", (argument) => socket.emit("echo", argument));
  socket.on("burst", (argument) => {
    for (let seq = 0; seq < argument.count; seq += 1) socket.emit("burst", { seq });
  });
  socket.on("kick", () => socket.disconnect(true));
  socket.on("ping", (argument) => {
    for (let i = 0; i < argument.count; i += 1) socket.conn.sendPacket("ping");
  });
  socket.on("info", () =>
    socket.emit("info", {
      transport: socket.conn.transport.name,
      pongs,
      pollCookie: seen.pollCookie,
      upgradeCookie: seen.upgradeCookie,
      lastDisconnect: seen.lastDisconnect,
    })
  );
  socket.on("binary", () => {
    socket.emit("binary", { note: "attached", data: Buffer.from([1, 2, 3, 4]) });
    socket.emit("after-binary", { ok: true });
  });
});

httpServer.listen(options.port ?? 0, "127.0.0.1", () => {
  process.stdout.write(`LISTENING ${httpServer.address().port}\n`);
});

process.stdin.on("end", () => process.exit(0));
process.stdin.resume();
process.on("SIGTERM", () => process.exit(0));
