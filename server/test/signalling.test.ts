// Call signalling: peers meet only in their own running two-player match, an address serves one call,
// what they relay reaches the partner alone, and bad messages or vanished peers end nothing else.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { WebSocket } from 'ws';
import { type Gamer, gamer, seat, startGameServer, tableMatch } from './gameHelpers.js';
import type { TestServer } from './helpers.js';

class Peer {
  private readonly inbox: any[] = [];
  private waiters: { type: string; resolve: (m: any) => void }[] = [];

  private constructor(readonly ws: WebSocket) {
    ws.on('message', (data) => {
      const m = JSON.parse(data.toString());
      const w = this.waiters.find((x) => x.type === m.type);
      if (w === undefined) this.inbox.push(m);
      else {
        this.waiters = this.waiters.filter((x) => x !== w);
        w.resolve(m);
      }
    });
  }

  static async open(t: TestServer, g?: Gamer): Promise<Peer> {
    const ws = new WebSocket(t.url.replace(/^http/, 'ws') + '/callapp');
    await new Promise((resolve, reject) => ws.once('open', resolve).once('error', reject));
    const peer = new Peer(ws);
    if (g !== undefined) {
      peer.send({ type: 'hello', user_id: g.id, ...g.auth });
      await peer.next('welcome');
    }
    return peer;
  }

  send(m: object | string): void {
    this.ws.send(typeof m === 'string' ? m : JSON.stringify(m));
  }

  next(type: string, ms = 3000): Promise<any> {
    const i = this.inbox.findIndex((m) => m.type === type);
    if (i >= 0) return Promise.resolve(this.inbox.splice(i, 1)[0]);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no ${type}; got ${this.inbox.map((m) => m.type).join(', ') || 'nothing'}`)), ms);
      this.waiters.push({ type, resolve: (m) => (clearTimeout(timer), resolve(m)) });
    });
  }

  async nothing(ms = 200): Promise<void> {
    await new Promise((r) => setTimeout(r, ms));
    assert.deepEqual(this.inbox, []);
  }

  close(): void {
    this.ws.close();
  }
}

describe('call signalling', () => {
  let t: TestServer;
  let ann: Gamer;
  let bob: Gamer;
  let cat: Gamer;
  let dan: Gamer;
  let gameId: string;
  let otherGame: string;
  before(async () => {
    t = await startGameServer({ QUILLOP_CALL_HEARTBEAT_SECONDS: '1' });
    [ann, bob, cat, dan] = await Promise.all(['Ann', 'Bob', 'Cat', 'Dan'].map((n) => gamer(t, n)));
    ({ gameId } = await tableMatch([ann, bob], ['R', 'Y'], '5'));
    ({ gameId: otherGame } = await tableMatch([cat, dan], ['R', 'Y'], '10'));
  });
  after(() => t.close());

  /** A video call asked for and answered; gives its address. */
  async function acceptedCall(status = 'A', caller = ann, callee = bob, game = gameId): Promise<string> {
    caller.client.emit('req_videocall', { from_user_id: caller.id, to_usr_id: callee.id, game_id: game });
    const { password } = (await callee.client.next('res_videocall')).result;
    await caller.client.next('res_videocall');
    callee.client.emit('req_accept_videocall', {
      from_user_id: callee.id,
      to_usr_id: caller.id,
      game_id: game,
      password,
      accept_status: status,
    });
    await Promise.all([caller, callee].map((g) => g.client.next('res_accept_videocall')));
    return password;
  }

  test('a voice channel is the match itself: its two players meet and relay to each other only', async () => {
    const [a, b, c] = await Promise.all([Peer.open(t, ann), Peer.open(t, bob), Peer.open(t, cat)]);
    c.send({ type: 'join', channel: gameId });
    assert.equal((await c.next('join_failed')).reason, 'not a channel of your match');

    a.send({ type: 'join', channel: gameId });
    assert.deepEqual(await a.next('joined'), { type: 'joined', channel: gameId, uid: ann.id });
    b.send({ type: 'join', channel: gameId });
    assert.deepEqual(await b.next('peer_joined'), { type: 'peer_joined', uid: ann.id, offer: true });
    assert.deepEqual(await a.next('peer_joined'), { type: 'peer_joined', uid: bob.id, offer: false });

    b.send({ type: 'sdp', sdp_type: 'offer', sdp: 'v=0' });
    b.send({ type: 'ice', mline: 0, candidate: 'candidate:1 1 UDP 1 127.0.0.1 5000 typ host' });
    assert.deepEqual(await a.next('sdp'), { type: 'sdp', sdp_type: 'offer', sdp: 'v=0' });
    assert.equal((await a.next('ice')).mline, 0);
    await c.nothing();

    // A second connection of the same player, or a third player, finds the channel full or foreign.
    const again = await Peer.open(t, bob);
    again.send({ type: 'join', channel: gameId });
    assert.equal((await again.next('join_failed')).reason, 'the channel is full');

    b.send({ type: 'leave' });
    assert.deepEqual(await a.next('peer_left'), { type: 'peer_left', uid: bob.id });
    // The channel outlives a leave: the player comes back.
    b.send({ type: 'join', channel: gameId });
    await a.next('peer_joined');
    for (const p of [a, b, c, again]) p.close();
  });

  test('a call address: only after the answer, only the two players, and only once', async () => {
    const [a, b, c] = await Promise.all([Peer.open(t, ann), Peer.open(t, bob), Peer.open(t, cat)]);
    const refused = await acceptedCall('R');
    a.send({ type: 'listen', address: refused });
    assert.equal((await a.next('listen_failed')).reason, 'not a call of your match', 'a refused call has no address');

    const address = await acceptedCall();
    c.send({ type: 'listen', address });
    assert.equal((await c.next('listen_failed')).reason, 'not a call of your match');
    a.send({ type: 'listen', address });
    await a.next('listening');
    c.send({ type: 'call', address });
    assert.equal((await c.next('call_failed')).reason, 'not a call of your match');

    // The second to listen is told to call instead, which connects the pair.
    b.send({ type: 'listen', address });
    assert.equal((await b.next('listen_failed')).reason, 'the address is in use');
    b.send({ type: 'call', address });
    assert.deepEqual(await b.next('connected'), { type: 'connected', peer: ann.id, offer: true });
    assert.deepEqual(await a.next('connected'), { type: 'connected', peer: bob.id, offer: false });
    a.send({ type: 'text', text: 'hello there' });
    assert.deepEqual(await b.next('text'), { type: 'text', text: 'hello there' });

    b.send({ type: 'leave' });
    await a.next('peer_left');
    a.send({ type: 'listen', address });
    assert.equal((await a.next('listen_failed')).reason, 'the call address was used');
    for (const p of [a, b, c]) p.close();
  });

  test('malformed or early messages are dropped with one line each; a bad session is refused', async () => {
    const lines = () => t.logLines.filter((l) => l.includes('call signalling')).length;
    const anon = await Peer.open(t);
    const before = lines();
    anon.send({ type: 'join', channel: gameId });
    anon.send('not json');
    anon.send({ type: 'ice', mline: 'x', candidate: 'c' });
    anon.send({ type: 'sdp', sdp_type: 'pranswer', sdp: '' });
    anon.send({ type: 'nonsense' });
    await anon.nothing();
    assert.equal(lines() - before, 5, t.logLines.slice(-5).join(''));

    anon.send({ type: 'hello', user_id: ann.id, session_id: bob.auth.session_id, token: ann.auth.token });
    assert.equal((await anon.next('refused')).reason, 'no valid session');
    await new Promise((r) => anon.ws.once('close', r));

    const a = await Peer.open(t, ann);
    a.send({ type: 'text', text: 'to no one' });
    await a.nothing();
    a.close();
  });

  test("another call's address, a spent one, or media from a peer in no call: dropped with one line each", async () => {
    const lines = () => t.logLines.filter((l) => l.includes('call signalling')).length;
    const [a, b, c] = await Promise.all([Peer.open(t, ann), Peer.open(t, bob), Peer.open(t, cat)]);
    const ours = await acceptedCall();
    const theirs = await acceptedCall('A', cat, dan, otherGame);
    const cases: [Peer, object, string][] = [
      [c, { type: 'listen', address: ours }, 'listen_failed'],
      [c, { type: 'call', address: ours }, 'call_failed'],
      [a, { type: 'listen', address: theirs }, 'listen_failed'],
      [b, { type: 'call', address: theirs }, 'call_failed'],
    ];
    for (const [peer, message, answer] of cases) {
      const before = lines();
      peer.send(message);
      assert.equal((await peer.next(answer)).reason, 'not a call of your match');
      assert.equal(lines() - before, 1, JSON.stringify(message));
    }
    // Media and text of no call reach no one.
    for (const message of [
      { type: 'sdp', sdp_type: 'offer', sdp: 'v=0' },
      { type: 'ice', mline: 0, candidate: 'candidate:1 1 UDP 1 127.0.0.1 9 typ host' },
      { type: 'text', text: 'hello?' },
    ]) {
      const before = lines();
      c.send(message);
      await c.nothing();
      assert.equal(lines() - before, 1, JSON.stringify(message));
    }
    await Promise.all([a, b].map((p) => p.nothing()));

    // An address that served its call is refused from then on, with one line.
    a.send({ type: 'listen', address: ours });
    await a.next('listening');
    b.send({ type: 'call', address: ours });
    await b.next('connected');
    await a.next('connected');
    b.send({ type: 'leave' });
    await a.next('peer_left');
    const before = lines();
    b.send({ type: 'listen', address: ours });
    assert.equal((await b.next('listen_failed')).reason, 'the call address was used');
    assert.equal(lines() - before, 1);
    for (const p of [a, b, c]) p.close();
  });

  test('a peer that vanishes, or the end of the match, ends the call on the other side', async () => {
    const [a, b] = await Promise.all([Peer.open(t, ann), Peer.open(t, bob)]);
    a.send({ type: 'join', channel: gameId });
    b.send({ type: 'join', channel: gameId });
    await a.next('peer_joined');
    b.ws.terminate();
    assert.equal((await a.next('peer_left')).uid, bob.id);

    const [c, d] = await Promise.all([Peer.open(t, cat), Peer.open(t, dan)]);
    c.send({ type: 'join', channel: otherGame });
    d.send({ type: 'join', channel: otherGame });
    await c.next('peer_joined');
    seat(dan, otherGame, 2).leave();
    assert.equal((await c.next('ended', 4000)).reason, 'the match is over');
    assert.equal((await d.next('ended', 4000)).reason, 'the match is over');
    for (const p of [a, c, d]) p.close();
  });
});
