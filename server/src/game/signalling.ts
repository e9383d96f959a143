// Signalling for live calls, on a WebSocket at "/callapp" beside the game server: the voice channel of
// a two-player match (named by its game id) and the video call under the address the game server
// handed out with "res_videocall" (its "password"). It only brings two peers together and relays
// their session descriptions, ICE candidates and text messages; the media goes peer to peer.
//
// A connection first says who it is ("hello" with the backend's session); after that it may
// listen on or call an address, or join a channel, only as a player of a running two-player match,
// the channel being that match and the address the one accepted for it. An address brings one pair
// together once. When the match ends (or a player leaves it) the server ends its calls. A message
// that is not one of the shapes below is dropped with one log line; a connection that sends too
// many is closed. Every connection is pinged, and one that stops answering counts as gone.
//
// From the peer:
//   {"type":"hello","user_id","session_id","token"}
//   {"type":"listen","address"}  {"type":"call","address"}  {"type":"join","channel"}  {"type":"leave"}
//   {"type":"sdp","sdp_type":"offer"|"answer","sdp"}  {"type":"ice","mline","candidate"}  {"type":"text","text"}
// To the peer:
//   "welcome" {id} | "refused" {reason}; "listening" {address} | "listen_failed" {reason};
//   "call_failed" {reason}; "connected" {peer, offer}; "joined" {channel, uid} | "join_failed" {reason};
//   "peer_joined" {uid, offer}; "peer_left" {uid}; "ended" {reason}; and the relayed "sdp", "ice", "text".
// "offer" tells the one of the pair that makes the WebRTC offer.
import { timingSafeEqual } from 'node:crypto';
import type { FastifyPluginAsync } from 'fastify';
import type { IncomingMessage } from 'node:http';
import type { Duplex } from 'node:stream';
import { type WebSocket, WebSocketServer } from 'ws';
import { sessionIdMatches, sessionOfToken } from '../api/sessions.js';
import type { ServerContext } from '../context.js';
import { type TrustedHop, clientAddress } from '../net/clientAddress.js';
import type { SessionAdmission } from './admission.js';
import type { Hub } from './hub.js';
import { type Game, type GameState, type GameStore, Serial } from './state.js';

export const SIGNALLING_PATH = '/callapp';

const MAX_MESSAGE_BYTES = 64 * 1024;
const MAX_SDP = 32 * 1024;
const MAX_CANDIDATE = 1024;
const MAX_TEXT = 2048;
/** Messages one connection may send in a window before it is closed (ICE candidates come in bursts). */
const MESSAGE_WINDOW_MS = 10_000;
const MESSAGES_PER_WINDOW = 400;

type Incoming =
  | { type: 'hello'; user_id: string; session_id: string; token: string }
  | { type: 'listen' | 'call'; address: string }
  | { type: 'join'; channel: string }
  | { type: 'leave' }
  | { type: 'sdp'; sdp_type: 'offer' | 'answer'; sdp: string }
  | { type: 'ice'; mline: number; candidate: string }
  | { type: 'text'; text: string };

const isText = (v: unknown, max: number): v is string => typeof v === 'string' && v.length <= max;

/** The message, or why it is none. */
export function readSignal(data: string): Incoming | { fault: string } {
  let value: unknown;
  try {
    value = JSON.parse(data);
  } catch {
    return { fault: 'not JSON' };
  }
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return { fault: 'not an object' };
  const m = value as Record<string, unknown>;
  switch (m.type) {
    case 'hello':
      return isText(m.user_id, 16) && /^[1-9]\d*$/.test(m.user_id) && isText(m.session_id, 128) && isText(m.token, 128)
        ? { type: 'hello', user_id: m.user_id, session_id: m.session_id, token: m.token }
        : { fault: 'hello without user_id, session_id and token' };
    case 'listen':
    case 'call':
      return isText(m.address, 256) && m.address !== '' ? { type: m.type, address: m.address } : { fault: `${m.type} without an address` };
    case 'join':
      return isText(m.channel, 64) && m.channel !== '' ? { type: 'join', channel: m.channel } : { fault: 'join without a channel' };
    case 'leave':
      return { type: 'leave' };
    case 'sdp':
      return (m.sdp_type === 'offer' || m.sdp_type === 'answer') && isText(m.sdp, MAX_SDP)
        ? { type: 'sdp', sdp_type: m.sdp_type, sdp: m.sdp }
        : { fault: 'sdp without its type and text' };
    case 'ice':
      return Number.isInteger(m.mline) && (m.mline as number) >= 0 && (m.mline as number) < 16 && isText(m.candidate, MAX_CANDIDATE)
        ? { type: 'ice', mline: m.mline as number, candidate: m.candidate }
        : { fault: 'ice without mline and candidate' };
    case 'text':
      return isText(m.text, MAX_TEXT) ? { type: 'text', text: m.text } : { fault: 'text too long or missing' };
    default:
      return { fault: `unknown type ${JSON.stringify(String(m.type)).slice(0, 40)}` };
  }
}

interface Peer {
  id: number;
  socket: WebSocket;
  userId?: number;
  /** The token digest of the session its hello carried. */
  sessionHash?: string;
  /** What the peer is doing: nothing, waiting on an address, in a channel, or paired. */
  address?: string;
  channel?: string;
  gameId?: string;
  partner?: Peer;
  alive: boolean;
  window: { start: number; count: number };
}

export interface SignallingOptions {
  /** Where the used call addresses are kept (with the games: in Redis when processes share them). */
  store: GameStore;
  /** Runs a task with the games it reads locked, as the game server's events run. */
  withGames: <T>(task: (hub: Hub) => Promise<T>) => Promise<T>;
  /** Connections are admitted, and must say hello in time, as the game server's sessions. */
  admission: SessionAdmission;
  trust: TrustedHop;
}

/** A running two-player match in which the player still plays, or null. */
async function liveMatchOf(state: GameState, userId: number): Promise<Game | null> {
  const game = await state.placeOf(userId);
  if (game === undefined || game.phase !== 'match' || game.seats.length !== 2) return null;
  return game.seats.every((s) => s.state === 'playing') && game.seats.some((s) => s.userId === userId) ? game : null;
}

function sameSecret(a: string, b: string): boolean {
  const x = Buffer.from(a);
  const y = Buffer.from(b);
  return x.length === y.length && timingSafeEqual(x, y);
}

/**
 * The signalling as a plugin of the game server: it serves the HTTP server's upgrades to
 * SIGNALLING_PATH and lets its peers go before the server closes.
 */
export const callSignalling: FastifyPluginAsync<SignallingOptions> = async (app, { store, withGames, admission, trust }) => {
  const ctx: ServerContext = app.context;
  const wss = new WebSocketServer({ noServer: true, maxPayload: MAX_MESSAGE_BYTES });
  const peers = new Set<Peer>();
  let nextId = 1;
  const log = (line: string) => ctx.log.debug(`call signalling: ${line}`);
  // The peers are this process's: their messages are handled one at a time, each with the games it
  // reads locked. (Behind the balancer every signalling connection reaches one process: see
  // server/cluster/haproxy.cfg.)
  const serial = new Serial();
  const run = (task: (state: GameState) => Promise<void>) =>
    void serial
      .run(() => withGames((hub) => task(hub.state)))
      .catch((err: Error) => ctx.log.warn(`call signalling: ${err.message}`));

  const send = (peer: Peer, type: string, body: object = {}) => {
    if (peer.socket.readyState === peer.socket.OPEN) peer.socket.send(JSON.stringify({ type, ...body }));
  };

  /** Ends what the peer was part of; its partner hears that it left. */
  const part = (peer: Peer) => {
    const partner = peer.partner;
    if (partner !== undefined) {
      partner.partner = undefined;
      send(partner, 'peer_left', { uid: String(peer.userId) });
      // An address serves one call: the partner of an ended call is left with nothing.
      if (partner.address !== undefined) partner.address = undefined;
    }
    peer.partner = undefined;
    peer.address = undefined;
    peer.channel = undefined;
    peer.gameId = undefined;
  };

  const listenOrCall = async (state: GameState, peer: Peer, kind: 'listen' | 'call', address: string) => {
    const failed = kind === 'listen' ? 'listen_failed' : 'call_failed';
    const game = await liveMatchOf(state, peer.userId!);
    const call = game?.liveCall ?? null;
    if (game === null || call === null || !sameSecret(address, call.password) || ![call.callerId, call.calleeId].includes(peer.userId!)) {
      log(`${kind} by player ${peer.userId} refused: not a call of their match`);
      return send(peer, failed, { reason: 'not a call of your match' });
    }
    if (await store.callAddressUsed(address)) {
      log(`${kind} by player ${peer.userId} refused: the call address was used`);
      return send(peer, failed, { reason: 'the call address was used' });
    }
    part(peer);
    const waiting = [...peers].find((p) => p !== peer && p.address === address && p.partner === undefined);
    if (kind === 'listen') {
      if (waiting !== undefined) return send(peer, failed, { reason: 'the address is in use' });
      peer.address = address;
      peer.gameId = game.id;
      return send(peer, 'listening', { address });
    }
    if (waiting === undefined || waiting.userId === peer.userId) return send(peer, failed, { reason: 'no one listens on the address' });
    if (!(await store.spendCallAddress(address))) {
      log(`call by player ${peer.userId} refused: the call address was used`);
      return send(peer, failed, { reason: 'the call address was used' });
    }
    peer.address = address;
    peer.gameId = game.id;
    peer.partner = waiting;
    waiting.partner = peer;
    send(waiting, 'connected', { peer: String(peer.userId), offer: false });
    send(peer, 'connected', { peer: String(waiting.userId), offer: true });
  };

  const join = async (state: GameState, peer: Peer, channel: string) => {
    const game = await liveMatchOf(state, peer.userId!);
    if (game === null || game.id !== channel) {
      log(`join by player ${peer.userId} refused: not their match`);
      return send(peer, 'join_failed', { reason: 'not a channel of your match' });
    }
    const inside = [...peers].filter((p) => p !== peer && p.channel === channel);
    if (inside.length >= 2 || inside.some((p) => p.userId === peer.userId)) return send(peer, 'join_failed', { reason: 'the channel is full' });
    part(peer);
    peer.channel = channel;
    peer.gameId = game.id;
    send(peer, 'joined', { channel, uid: String(peer.userId) });
    const other = inside[0];
    if (other !== undefined) {
      other.partner = peer;
      peer.partner = other;
      send(other, 'peer_joined', { uid: String(peer.userId), offer: false });
      send(peer, 'peer_joined', { uid: String(other.userId), offer: true });
    }
  };

  const hello = async (peer: Peer, m: Extract<Incoming, { type: 'hello' }>) => {
    const found = await sessionOfToken(ctx, m.token);
    if (found === null || !sessionIdMatches(found.session, m.session_id) || String(found.account.id) !== m.user_id) {
      log(`connection ${peer.id} refused: no valid session`);
      send(peer, 'refused', { reason: 'no valid session' });
      peer.socket.close(4001, 'no valid session');
      return;
    }
    peer.userId = found.account.id;
    peer.sessionHash = found.session.tokenHash;
    admission.signedIn(peer);
    send(peer, 'welcome', { id: String(peer.id) });
  };

  const receive = async (state: GameState, peer: Peer, data: string) => {
    const m = readSignal(data);
    if ('fault' in m) return log(`malformed message from connection ${peer.id} dropped (${m.fault})`);
    if (m.type === 'hello') {
      if (peer.userId !== undefined) return log(`second hello from connection ${peer.id} dropped`);
      return hello(peer, m);
    }
    if (peer.userId === undefined) return log(`${m.type} from connection ${peer.id} before hello dropped`);
    switch (m.type) {
      case 'listen':
      case 'call':
        return listenOrCall(state, peer, m.type, m.address);
      case 'join':
        return join(state, peer, m.channel);
      case 'leave':
        return part(peer);
      default:
        if (peer.partner === undefined) return log(`${m.type} from player ${peer.userId} outside a call dropped`);
        const { type, ...relayed } = m;
        send(peer.partner, type, relayed);
    }
  };

  /** Calls of matches that ended (or that a player left) end too. */
  const sweep = async (state: GameState) => {
    for (const peer of peers) {
      if (peer.gameId === undefined) continue;
      const game = await liveMatchOf(state, peer.userId!);
      if (game?.id === peer.gameId) continue;
      part(peer);
      send(peer, 'ended', { reason: 'the match is over' });
    }
  };

  const admit = (peer: Peer): boolean => {
    const now = Date.now();
    if (now - peer.window.start > MESSAGE_WINDOW_MS) peer.window = { start: now, count: 0 };
    peer.window.count += 1;
    if (peer.window.count <= MESSAGES_PER_WINDOW) return true;
    log(`closing connection ${peer.id}, which sends too many messages`);
    peer.socket.terminate();
    return false;
  };

  wss.on('connection', (socket: WebSocket) => {
    const peer: Peer = { id: nextId++, socket, alive: true, window: { start: Date.now(), count: 0 } };
    peers.add(peer);
    admission.opened(peer, () => socket.terminate());
    socket.on('pong', () => {
      peer.alive = true;
    });
    socket.on('message', (data, isBinary) => {
      if (!admit(peer)) return;
      if (isBinary) return log(`binary message from connection ${peer.id} dropped`);
      run((state) => receive(state, peer, data.toString()));
    });
    socket.on('close', () =>
      run(async () => {
        admission.closed(peer);
        peers.delete(peer);
        part(peer);
      }),
    );
    socket.on('error', (err) => log(`connection ${peer.id}: ${err.message}`));
  });

  const onUpgrade = (req: IncomingMessage, socket: Duplex, head: Buffer) => {
    const path = (req.url ?? '').split('?')[0];
    if (path !== SIGNALLING_PATH) return;
    admission.refusal(clientAddress(req, trust)).then(
      (why) => {
        if (why === null) return wss.handleUpgrade(req, socket, head, (ws) => wss.emit('connection', ws, req));
        socket.end('HTTP/1.1 403 Forbidden\r\nconnection: close\r\ncontent-length: 0\r\n\r\n');
      },
      () => socket.destroy(),
    );
  };
  app.server.on('upgrade', onUpgrade);

  // A connection whose session a logout or a password reset ended is closed.
  const stopListening = ctx.sessionEnds.listen((ended) => {
    for (const peer of peers) {
      if ('tokenHash' in ended ? peer.sessionHash === ended.tokenHash : peer.userId === ended.accountId) peer.socket.terminate();
    }
  });

  const heartbeat = setInterval(() => {
    for (const peer of peers) {
      if (!peer.alive) {
        log(`connection ${peer.id} stopped answering`);
        peer.socket.terminate();
        continue;
      }
      peer.alive = false;
      peer.socket.ping();
    }
    run(sweep);
  }, ctx.settings.callHeartbeatSeconds * 1000);
  heartbeat.unref();

  app.addHook('preClose', async () => {
    stopListening();
    clearInterval(heartbeat);
    app.server.off('upgrade', onUpgrade);
    for (const peer of peers) peer.socket.terminate();
    wss.close();
  });
};
