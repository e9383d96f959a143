// The game server: Socket.IO on the backend's HTTP server and port, at the standard path.
//
// A connection belongs to no one until an event carrying a valid "session_id" and "token" (the
// backend's login) binds it to that player; "req_enter_gamearea" may bind it to another player
// later (a new login on the same device). Every event carrying a session is checked against the
// store again; every event names its sender, who must be the bound player. An event that is not
// one object of well-formed string members is malformed and dropped. A well-formed event that may
// not take effect is refused: answered with its "res_" event and "status" "0" where the game tests
// that status, dropped otherwise (see REFUSALS_ANSWERED). Each connection may send
// QUILLOP_SOCKET_EVENTS_PER_SECOND events (bursts up to QUILLOP_SOCKET_EVENT_BURST); more are
// dropped, and a connection that keeps flooding is closed.
//
// The events of one connection run one at a time, in arrival order (Serial); each event, clock and
// lost connection is handled with the games it reaches locked (LockedGames), so no two changes of one
// game interleave, in this process or across the processes that share Redis.
import type { FastifyPluginAsync } from 'fastify';
import { Server, type Socket } from 'socket.io';
import { sessionIdMatches, sessionOfToken } from '../api/sessions.js';
import type { AttemptLimit } from '../auth/rateLimit.js';
import { type EndedSessions, type ServerContext, StartupError } from '../context.js';
import { Unavailable } from '../shared/unavailable.js';
import { clientAddress, trustedHop } from '../net/clientAddress.js';
import type { Account } from '../store/Store.js';
import { SessionAdmission } from './admission.js';
import { Board, BoardError } from './board.js';
import { type Clocks, type Due, ProcessTimers, onClock } from './clocks.js';
import { type Caller, type Hub, type Refusal, playerOf } from './hub.js';
import {
  createRoom,
  createTable,
  joinRoom,
  leaveRoom,
  leaveRoomRequest,
  leaveTable,
  leaveTableRequest,
  startRequest,
} from './lobby.js';
import {
  boardState,
  boardStateRequest,
  diceEntropy,
  diceUpdate,
  endGame,
  endTurn,
  graceKey,
  leaveRequest,
  moveUpdate,
  startGrace,
} from './match.js';
import { type Request, payloadObject, readRequest } from './requests.js';
import { acceptBuddy, acceptChallenge, buddyRequest, challengeRequest } from './social.js';
import { GameBusy, type GameStore, LockedGames, MemoryGameState, Serial, seatOf } from './state.js';
import { callSignalling } from './signalling.js';
import { acceptVideoCall, chat, sendAudio, videoCall } from './talk.js';

/** An Engine.IO session, as the engine's "connection" event hands it over. */
type EngineSession = Socket['conn'];

/**
 * Ends a session at the transport: the client sees its connection lost and reconnects, where a
 * Socket.IO disconnect would tell it to stay away. A long poll waiting for an answer gets the close
 * packet; a session with none waiting is dropped at once.
 */
function closeSession(session: EngineSession): void {
  session.close(!session.transport.writable);
}

/** Largest Socket.IO packet accepted; a bigger one closes the connection. */
const MAX_PACKET_BYTES = 64 * 1024;
/** A connection whose dropped events in one window pass this many bursts is closed. */
const FLOOD_WINDOW_MS = 10_000;
const FLOOD_BURSTS = 10;

type Handler = (hub: Hub, caller: Caller, req: Request) => Promise<Refusal | void>;

interface EventSpec {
  members: string[];
  /** Carries "session_id" and "token". */
  session: boolean;
  /** The member naming the sender. */
  self?: string;
  handle: Handler;
}

/** Refusals of these events are answered with "status" "0"; the game ignores such an answer. */
const REFUSALS_ANSWERED = new Set([
  'req_enter_gamearea',
  'req_create_table',
  'req_leave_table',
  'req_create_private_table',
  'req_join_private_table',
  'req_leave_private_table',
  'req_dice_update',
  'req_move_update',
  'req_end_turn',
  'req_end_game',
  'req_dice_entropy',
  'req_board_state',
  'req_chat',
  'req_videocall',
  'req_accept_videocall',
]);

function answerName(event: string): string {
  return `res_${event.slice('req_'.length)}`;
}

interface Bucket {
  tokens: number;
  at: number;
  dropped: number;
  windowStart: number;
}

interface ConnectionData {
  userId?: number;
  /** The token digest of the session it signed in with last. */
  sessionHash?: string;
  bucket: Bucket;
  /** The connection's events, in arrival order. */
  serial: Serial;
}

const userRoom = (userId: number) => `u:${userId}`;
const sessionRoom = (tokenHash: string) => `s:${tokenHash}`;
const gameRoom = (gameId: string) => `g:${gameId}`;

export interface GameServerOptions {
  /** Where the games are kept; by default this process's memory, or Redis when the settings name it. */
  state?: GameStore;
}

/** Why an event could not be handled now, for the log and for the sender. */
function failure(err: unknown): Refusal | null {
  if (err instanceof GameBusy) return 'the game is busy, try again';
  if (err instanceof Unavailable) return 'the game service is unavailable, try again';
  return null;
}

/**
 * The game server as a plugin of the backend's app: Socket.IO on the same HTTP server, sharing
 * `app.context`. Its players are let go before the HTTP server stops (which waits for their
 * upgraded connections), so it closes in a preClose hook.
 */
export const gameServer: FastifyPluginAsync<GameServerOptions> = async (app, options) => {
  const ctx = app.context;
  let board: Board;
  try {
    board = Board.load(ctx.settings.boardFile);
  } catch (err) {
    throw new StartupError((err as BoardError).message);
  }
  if (ctx.settings.testDice.length > 0) {
    ctx.log.warn(
      `QUILLOP_TEST_DICE is on: the first ${ctx.settings.testDice.length} rolls of every match are forced (${ctx.settings.testDice.join(',')}), not drawn`,
    );
  }
  const shared = ctx.shared;
  const state = options.state ?? shared?.games() ?? new MemoryGameState();
  // Matches that no game server runs any more give their fees back. With a shared state only those
  // it does not hold are orphans, and only once they are old enough that their start was saved.
  const refunded = await ctx.store.refundOpenMatches(ctx.now(), {
    running: new Set(await state.matchIds()),
    startedBefore: shared === null ? undefined : ctx.now() - ORPHAN_AGE_MS,
  });
  if (refunded > 0) ctx.log.warn(`refunded the entry fees of ${refunded} online matches left open by an earlier run`);

  const admission = new SessionAdmission(ctx.settings, ctx.log, ctx.limit('handshakes', ctx.settings.socketHandshakesPerMinute, 60_000));
  const trust = trustedHop(ctx.settings.trustProxy);
  const io = new Server(app.server, {
    maxHttpBufferSize: MAX_PACKET_BYTES,
    serveClient: false,
    // Behind a balancer, the handshake's answer names its process in a cookie the balancer keeps the
    // long polls of that session on (server/cluster/haproxy.cfg).
    cookie: shared === null ? false : { name: 'io', path: '/', httpOnly: true, sameSite: 'lax' },
    ...(shared === null ? {} : { adapter: shared.adapter() }),
    // Asked before each new Engine.IO session only; the refused client gets 403 and may retry.
    allowRequest: (req, answer) => {
      admission.refusal(clientAddress(req, trust)).then(
        (why) => answer(why ?? undefined, why === null),
        () => answer('internal error', false),
      );
    },
  });
  io.engine.on('connection', (session: EngineSession) => {
    admission.opened(session, () => closeSession(session));
    session.once('close', () => admission.closed(session));
  });
  const clocks = shared?.clocks() ?? new ProcessTimers();
  const game = new GameSocketServer(ctx, io, board, state, clocks, admission);
  io.on('connection', (socket) => game.connect(socket));
  // A logout or a password reset ends sessions: their connections are closed at the transport (the
  // game reconnects, signed in as nobody), so no event of a bound connection outlives its session.
  // With several processes each end is passed on to the others, whose connections it may be too.
  let passedOn = false;
  const stopListening = ctx.sessionEnds.listen((ended) => {
    const room = 'tokenHash' in ended ? sessionRoom(ended.tokenHash) : userRoom(ended.accountId);
    for (const id of io.sockets.adapter.rooms.get(room) ?? []) {
      const socket = io.sockets.sockets.get(id);
      if (socket !== undefined) closeSession(socket.conn);
    }
    if (shared !== null && !passedOn) io.serverSideEmit(SESSIONS_ENDED, ended);
  });
  if (shared !== null) {
    io.on(SESSIONS_ENDED, (ended: EndedSessions) => {
      passedOn = true;
      try {
        ctx.sessionEnds.announce(ended);
      } finally {
        passedOn = false;
      }
    });
  }
  // The call signalling lives beside it, on the same games.
  await app.register(callSignalling, { store: state, withGames: (task) => game.withGames(task), admission, trust });
  app.addHook('preClose', async () => {
    stopListening();
    clocks.stop();
    io.local.disconnectSockets(true);
    io.engine.close();
    // The lost connections are handled before the engines close.
    await game.idle();
  });
  app.addHook('onClose', async () => {
    await state.close();
  });
};

/** The event by which processes pass on the sessions that ended. */
const SESSIONS_ENDED = 'quillop:sessions-ended';

/** A match still open in the store but not in the shared state is an orphan once it is this old. */
const ORPHAN_AGE_MS = 60_000;

class GameSocketServer {
  /** The hub without games: each event gets its own locked view of them (withGames). */
  private readonly hub: Omit<Hub, 'state'>;
  private readonly codeAttempts: AttemptLimit;
  private readonly events: Record<string, EventSpec>;
  private readonly running = new Set<Promise<void>>();

  constructor(
    private readonly ctx: ServerContext,
    io: Server,
    board: Board,
    private readonly store: GameStore,
    clocks: Clocks,
    private readonly admission: SessionAdmission,
  ) {
    this.codeAttempts = ctx.limit('room-codes', ctx.settings.roomCodeAttempts, 60_000);
    const ok = (result: object) => ({ status: '1', result });
    this.hub = {
      ctx,
      board,
      timers: clocks,
      toGame: (gameId, event, result) => void io.to(gameRoom(gameId)).emit(event, ok(result)),
      toUser: (userId, event, result) => void io.to(userRoom(userId)).emit(event, ok(result)),
      // The Redis adapter passes a join or leave on to the other processes only: this one's too.
      enter: (userId, gameId) => {
        io.local.in(userRoom(userId)).socketsJoin(gameRoom(gameId));
        io.in(userRoom(userId)).socketsJoin(gameRoom(gameId));
      },
      exit: (userId, gameId) => {
        io.local.in(userRoom(userId)).socketsLeave(gameRoom(gameId));
        io.in(userRoom(userId)).socketsLeave(gameRoom(gameId));
      },
      // Across processes the adapter asks the others.
      isConnected: async (userId) => (await io.in(userRoom(userId)).fetchSockets()).length > 0,
    };
    clocks.start((key, due) => this.clock(key, due));
    const attempts = {
      exhausted: async (userId: number) => await this.codeAttempts.exhausted(String(userId)),
      fail: async (userId: number) => void (await this.codeAttempts.take(String(userId))),
    };
    const S = ['session_id', 'token'];
    this.events = {
      req_enter_gamearea: {
        members: ['user_id', ...S],
        session: true,
        self: 'user_id',
        handle: (hub, caller) => this.enterGameArea(hub, caller),
      },
      req_create_table: {
        members: [...S, 'table_type', 'user_id', 'color_code', 'entry_fee'],
        session: true,
        self: 'user_id',
        handle: createTable,
      },
      req_leave_table: { members: [...S, 'game_id'], session: true, handle: leaveTableRequest },
      req_create_private_table: {
        members: [...S, 'user_id', 'table_type', 'color_code', 'entry_fee', 'room_name'],
        session: true,
        self: 'user_id',
        handle: createRoom,
      },
      req_join_private_table: {
        members: [...S, 'game_code', 'color_code', 'table_type'],
        session: true,
        handle: (h, c, r) => joinRoom(h, c, r, attempts),
      },
      req_leave_private_table: {
        members: [...S, 'user_id', 'game_id'],
        session: true,
        self: 'user_id',
        handle: leaveRoomRequest,
      },
      req_game_start: { members: [...S, 'user_id', 'game_id'], session: true, self: 'user_id', handle: startRequest },
      req_dice_update: {
        members: ['turn_id', 'dice_value', 'user_id', 'game_id'],
        session: false,
        self: 'user_id',
        handle: diceUpdate,
      },
      req_move_update: {
        members: ['turn_id', 'dice_value', 'origin_value', 'token_id', 'user_id', 'game_id'],
        session: false,
        self: 'user_id',
        handle: moveUpdate,
      },
      req_end_turn: { members: [...S, 'user_id', 'game_id', 'turn_id'], session: true, self: 'user_id', handle: endTurn },
      req_end_game: { members: [...S, 'user_id', 'game_id', 'players'], session: true, self: 'user_id', handle: endGame },
      req_dice_entropy: {
        members: [...S, 'user_id', 'game_id', 'entropy'],
        session: true,
        self: 'user_id',
        handle: diceEntropy,
      },
      req_board_state: { members: [...S, 'user_id', 'game_id'], session: true, self: 'user_id', handle: boardStateRequest },
      req_leave_game: { members: [...S, 'user_id', 'game_id', 'turn_id'], session: true, self: 'user_id', handle: leaveRequest },
      req_chat: {
        members: [...S, 'user_id', 'game_id', 'message', 'from_name', 'imoji_id'],
        session: true,
        self: 'user_id',
        handle: chat,
      },
      req_buddy_request: { members: [...S, 'friend_id'], session: true, handle: buddyRequest },
      req_accept_buddy: {
        members: [...S, 'from_user_id', 'to_user_id', 'request_status'],
        session: true,
        self: 'to_user_id',
        handle: acceptBuddy,
      },
      req_challange_request: {
        members: [...S, 'friend_id', 'game_code', 'user_id'],
        session: true,
        self: 'user_id',
        handle: challengeRequest,
      },
      req_accept_challange: {
        members: [...S, 'from_user_id', 'to_user_id', 'request_status', 'game_code'],
        session: true,
        self: 'to_user_id',
        handle: acceptChallenge,
      },
      req_videocall: {
        members: ['from_user_id', 'to_usr_id', 'game_id'],
        session: false,
        self: 'from_user_id',
        handle: videoCall,
      },
      req_accept_videocall: {
        members: ['from_user_id', 'to_usr_id', 'game_id', 'password', 'accept_status'],
        session: false,
        self: 'from_user_id',
        handle: acceptVideoCall,
      },
      req_send_audio: { members: ['game_id', 'user_id', 'audiofilename'], session: false, self: 'user_id', handle: sendAudio },
    };
  }

  connect(socket: Socket): void {
    const data = socket.data as ConnectionData;
    const now = Date.now();
    data.bucket = { tokens: this.ctx.settings.socketEventBurst, at: now, dropped: 0, windowStart: now };
    data.serial = new Serial();
    socket.onAny((event: unknown, arg: unknown) => this.receive(socket, event, arg));
    socket.on('disconnect', () => {
      const userId = data.userId;
      if (userId === undefined) return;
      void data.serial.run(() => this.handled('a lost connection', (hub) => this.lastConnectionGone(hub, userId)));
    });
  }

  /** Runs `task` with the games it reaches locked for it, and lets them go when it is done. */
  async withGames<T>(task: (hub: Hub) => Promise<T>): Promise<T> {
    const state = new LockedGames(this.store);
    const work = (async () => {
      try {
        return await task({ ...this.hub, state });
      } finally {
        await state.release().catch((err: Error) => this.ctx.log.warn(`game server: letting go of a lock failed: ${err.message}`));
      }
    })();
    const settled = work.then(
      () => undefined,
      () => undefined,
    );
    this.running.add(settled);
    void settled.then(() => this.running.delete(settled));
    return work;
  }

  /** Resolves when every task running or waiting now is done (and those they led to). */
  async idle(): Promise<void> {
    while (this.running.size > 0) await Promise.all([...this.running]);
  }

  /** Like withGames, for work no one waits on: a failure is one log line (a refusal text when it has one). */
  private async handled(what: string, task: (hub: Hub) => Promise<Refusal | void>): Promise<Refusal | void> {
    try {
      return await this.withGames(task);
    } catch (err) {
      const known = failure(err);
      if (known === null) this.ctx.log.error(`game server: ${what} failed: ${(err as Error).stack ?? String(err)}`);
      else this.ctx.log.warn(`game server: ${what} failed: ${(err as Error).message}`);
      return known ?? 'internal error';
    }
  }

  private async clock(key: string, due: Due): Promise<void> {
    await this.handled(`the clock ${key}`, (hub) => onClock(hub, key, due));
  }

  /** Counts the event against the connection's allowance; false when it must be dropped. */
  private admit(socket: Socket): boolean {
    const { socketEventsPerSecond: rate, socketEventBurst: burst } = this.ctx.settings;
    const bucket = (socket.data as ConnectionData).bucket;
    const now = Date.now();
    bucket.tokens = Math.min(burst, bucket.tokens + ((now - bucket.at) / 1000) * rate);
    bucket.at = now;
    if (bucket.tokens >= 1) {
      bucket.tokens -= 1;
      return true;
    }
    if (now - bucket.windowStart > FLOOD_WINDOW_MS) {
      bucket.windowStart = now;
      bucket.dropped = 0;
    }
    bucket.dropped += 1;
    if (bucket.dropped === 1) this.ctx.log.warn(`game server: connection ${socket.id} is over its event rate; dropping`);
    if (bucket.dropped > FLOOD_BURSTS * burst) {
      this.ctx.log.warn(`game server: closing connection ${socket.id}, which keeps flooding`);
      socket.disconnect(true);
    }
    return false;
  }

  private receive(socket: Socket, event: unknown, arg: unknown): void {
    if (!this.admit(socket)) return;
    const spec = typeof event === 'string' && Object.hasOwn(this.events, event) ? this.events[event]! : undefined;
    if (spec === undefined) {
      this.ctx.log.debug(`game server: unknown event ${JSON.stringify(String(event)).slice(0, 80)} dropped`);
      return;
    }
    const name = event as string;
    const payload = payloadObject(arg);
    const req = payload === null ? { fault: '(the event is not one JSON object)' } : readRequest(payload, spec.members);
    if ('fault' in req) {
      this.ctx.log.debug(`game server: malformed ${name} dropped (${req.fault})`);
      return;
    }
    void (socket.data as ConnectionData).serial.run(async () => {
      const refusal = await this.handled(name, async (hub) => {
        const caller = await this.authenticate(hub, socket, name, spec, req);
        return typeof caller === 'string' ? caller : spec.handle(hub, caller, req);
      });
      if (refusal === undefined) return;
      const userId = (socket.data as ConnectionData).userId;
      this.ctx.log.debug(`game server: ${name} from player ${userId ?? '(none)'} refused: ${refusal}`);
      if (REFUSALS_ANSWERED.has(name) && socket.connected) {
        socket.emit(answerName(name), { status: '0', result: { message: refusal } });
      }
    });
  }

  private async authenticate(hub: Hub, socket: Socket, event: string, spec: EventSpec, req: Request): Promise<Caller | Refusal> {
    const data = socket.data as ConnectionData;
    if (!spec.session) {
      if (data.userId === undefined) return 'the connection is not signed in';
      if (spec.self !== undefined && req[spec.self] !== String(data.userId)) return `${spec.self} is not the signed-in player`;
      return { userId: data.userId, account: null };
    }
    const found = await sessionOfToken(this.ctx, req.token!);
    if (found === null || !sessionIdMatches(found.session, req.session_id!)) return 'no valid session';
    const account = found.account;
    if (spec.self !== undefined && req[spec.self] !== String(account.id)) return `${spec.self} is not the session's player`;
    if (data.userId !== account.id) {
      if (data.userId !== undefined && event !== 'req_enter_gamearea') return 'the connection belongs to another player';
      await this.bind(hub, socket, account);
    }
    if (data.sessionHash !== found.session.tokenHash) {
      if (data.sessionHash !== undefined) socket.leave(sessionRoom(data.sessionHash));
      data.sessionHash = found.session.tokenHash;
      socket.join(sessionRoom(data.sessionHash));
    }
    return { userId: account.id, account };
  }

  private async bind(hub: Hub, socket: Socket, account: Account): Promise<void> {
    const data = socket.data as ConnectionData;
    const previous = data.userId;
    if (previous !== undefined) {
      for (const room of socket.rooms) if (room !== socket.id) socket.leave(room);
      await this.lastConnectionGone(hub, previous);
    }
    data.userId = account.id;
    this.admission.signedIn(socket.conn);
    socket.join(userRoom(account.id));
    const place = await hub.state.placeOf(account.id);
    if (place !== undefined) {
      socket.join(gameRoom(place.id));
      hub.timers.clear(graceKey(account.id));
    }
    this.ctx.log.debug(`game server: connection ${socket.id} signed in as player ${account.id}`);
  }

  private async enterGameArea(hub: Hub, caller: Caller): Promise<void> {
    const player = playerOf(this.ctx, caller.account!);
    hub.toUser(caller.userId, 'res_enter_gamearea', {
      user_id: String(player.userId),
      first_name: player.firstName,
      user_image: player.image,
      coins: String(caller.account!.coins),
      xp_level: player.xpLevel,
    });
    // Back in a running match (after a reconnection, say): the device takes the board as it stands.
    const place = await hub.state.placeOf(caller.userId);
    if (place?.phase === 'match') hub.toUser(caller.userId, 'res_board_state', boardState(place));
  }

  /** A player's last connection closed: tables and rooms drop them, a match waits out the grace period. */
  private async lastConnectionGone(hub: Hub, userId: number): Promise<void> {
    if (await hub.isConnected(userId)) return;
    const place = await hub.state.placeOf(userId);
    if (place === undefined) return;
    if (place.phase === 'match') await startGrace(hub, place, seatOf(place, userId)!);
    else if (place.kind === 'table') await leaveTable(hub, place, userId);
    else await leaveRoom(hub, place, userId);
  }
}
