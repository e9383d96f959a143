// What one client can hold: a request sent a byte at a time is cut off, connections beyond the cap
// are closed as they arrive, and game-server sessions are bounded per address, in number, and in
// how long they may stay without signing in.
import assert from 'node:assert/strict';
import { type Socket, connect } from 'node:net';
import { after, afterEach, before, beforeEach, describe, test } from 'node:test';
import { WebSocket } from 'ws';
import { gamer, startGameServer } from './gameHelpers.js';
import { type TestServer, startServer } from './helpers.js';

/** A raw connection to the server, with what it has received and a promise of its end. */
function rawConnection(url: string) {
  const { hostname, port } = new URL(url);
  const socket = connect(Number(port), hostname);
  let received = '';
  socket.on('data', (d) => (received += d.toString('latin1')));
  socket.on('error', () => undefined);
  const closed = new Promise<number>((resolve) => {
    const opened = Date.now();
    socket.on('close', () => resolve(Date.now() - opened));
  });
  const ready = new Promise<void>((resolve) => socket.once('connect', () => resolve()));
  return { socket, closed, ready, received: () => received };
}

/** Writes `text` one byte every `everyMs` while the socket lasts. */
function trickle(socket: Socket, text: string, everyMs: number): void {
  let at = 0;
  const timer = setInterval(() => {
    if (socket.destroyed || at >= text.length) return clearInterval(timer);
    socket.write(text[at++]!);
  }, everyMs);
  socket.on('close', () => clearInterval(timer));
}

const within = <T>(promise: Promise<T>, ms: number, what: string) =>
  Promise.race([promise, new Promise<never>((_, reject) => setTimeout(() => reject(new Error(`${what} within ${ms} ms`)), ms))]);

describe('HTTP connections', () => {
  let t: TestServer;
  before(async () => {
    t = await startServer({ QUILLOP_REQUEST_TIMEOUT_SECONDS: '1', QUILLOP_HEADERS_TIMEOUT_SECONDS: '1', QUILLOP_MAX_CONNECTIONS: '4' });
  });
  after(() => t.close());

  test('a request whose body or headers come a byte at a time is cut off', async () => {
    const path = new URL(t.urlOf('LOGIN')).pathname;
    const slowBody = rawConnection(t.url);
    await slowBody.ready;
    slowBody.socket.write(`POST ${path} HTTP/1.1\r\nhost: x\r\ncontent-type: application/x-www-form-urlencoded\r\ncontent-length: 200\r\n\r\n`);
    trickle(slowBody.socket, 'e'.repeat(200), 100);
    const slowHeaders = rawConnection(t.url);
    await slowHeaders.ready;
    trickle(slowHeaders.socket, `GET ${path} HTTP/1.1\r\nhost: x\r\nx-slow: ${'a'.repeat(200)}`, 100);
    await within(Promise.all([slowBody.closed, slowHeaders.closed]), 4000, 'closed');
    assert.match(slowBody.received(), /^HTTP\/1\.1 408/);
    assert.equal((await t.call('GET_USER_STATS')).http, 401, 'the server goes on serving');
  });

  test('connections beyond the cap are closed as they arrive, and served again once others end', async () => {
    const held = Array.from({ length: 4 }, () => rawConnection(t.url));
    await Promise.all(held.map((h) => h.ready));
    const extra = rawConnection(t.url);
    await within(extra.closed, 2000, 'the fifth connection closed');
    assert.equal(extra.received(), '');
    for (const h of held) h.socket.destroy();
    await Promise.all(held.map((h) => h.closed));
    assert.equal((await t.call('GET_USER_STATS')).http, 401);
  });
});

describe('game-server sessions', () => {
  let t: TestServer;
  beforeEach(async () => {
    t = await startGameServer({
      QUILLOP_SOCKET_HANDSHAKES_PER_MINUTE: '6',
      QUILLOP_MAX_ANONYMOUS_SOCKETS: '4',
      QUILLOP_MAX_SOCKETS: '5',
      QUILLOP_SOCKET_SIGN_IN_SECONDS: '1',
    });
  });
  afterEach(() => t.close());

  /** A bare Engine.IO handshake, as a flood sends them: the session id, or the HTTP status of the refusal. */
  const handshake = async () => {
    const answer = await fetch(`${t.url}/socket.io/?EIO=4&transport=polling`);
    const text = await answer.text();
    return answer.status === 200 ? (/"sid":"([^"]+)"/.exec(text)?.[1] ?? text) : answer.status;
  };
  const poll = async (sid: string) => (await fetch(`${t.url}/socket.io/?EIO=4&transport=polling&sid=${sid}`)).status;
  const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

  test('an address opens so many sessions a minute, and anonymous ones are capped and ended early', async () => {
    const first = [await handshake(), await handshake(), await handshake(), await handshake()];
    assert.ok(first.every((s) => typeof s === 'string'), JSON.stringify(first));
    assert.equal(await handshake(), 403, 'a fifth anonymous session is refused');
    // None of them signs in: each is closed at its deadline, well before the ping timeout.
    await pause(1500);
    for (const sid of first) assert.equal(await poll(sid as string), 400, 'the session is gone');
    assert.equal(typeof (await handshake()), 'string');
    assert.equal(typeof (await handshake()), 'string');
    assert.equal(await handshake(), 403, 'six handshakes in the minute, the seventh refused');
    t.clock.now += 60_000;
    assert.equal(typeof (await handshake()), 'string', 'a new minute');
  });

  test('a session that signs in stays past the deadline, and all sessions together are capped', async () => {
    const players = [];
    for (const name of ['Lea', 'Max', 'Noa', 'Ola', 'Pia']) players.push(await gamer(t, name));
    await pause(1500);
    assert.ok(players.every((p) => p.client.socket.connected), 'signed-in sessions are kept');
    t.clock.now += 60_000;
    assert.equal(await handshake(), 403, 'five sessions are the most');
    players[0]!.client.close();
    await pause(200);
    assert.equal(typeof (await handshake()), 'string');
    for (const p of players) p.client.close();
  });

  test('call-signalling connections are admitted alike and must say hello in time', async () => {
    const open = () =>
      new Promise<WebSocket | number>((resolve) => {
        const ws = new WebSocket(`${t.url.replace(/^http/, 'ws')}/callapp`);
        ws.once('open', () => resolve(ws));
        ws.once('unexpected-response', (_req, res) => resolve(res.statusCode ?? 0));
        ws.once('error', () => undefined);
      });
    const silent = [await open(), await open(), await handshake(), await open()];
    assert.ok(silent.every((s) => typeof s !== 'number'), 'four anonymous sessions of either kind');
    assert.equal(await open(), 403);
    const sockets = silent.filter((s): s is WebSocket => s instanceof WebSocket);
    await within(Promise.all(sockets.map((ws) => new Promise((resolve) => ws.once('close', resolve)))), 2500, 'closed without a hello');
  });
});
