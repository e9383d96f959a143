// Public tables and private rooms, up to the start of their match.
//
// A public table is found or opened per player count and entry fee. Every join and leave answers
// all seated players with "res_create_table": "W" while seats are free, "C" once the table is full
// (naming in "player_id" the one player who asks for the start), "E" when the server closes a table
// that did not fill in time. A room is opened by its creator under a fresh code; joins and leaves
// answer everyone in it; the creator's leave closes it for all.
import type { Account } from '../store/Store.js';
import { type Colour, firstTurn, startTokens } from './board.js';
import { newDice } from './dice.js';
import { type Caller, type Hub, type Refusal, ownGame, playerOf, seatEntry } from './hub.js';
import { chooseColour, newGameId, newRoomCode, normaliseRoomCode, turnOrder } from './seating.js';
import { type Game, type Seat, seatOf } from './state.js';
import { armIdleTimer, leaveMatch } from './match.js';

/** The client leaves a table when its countdown ends; the server closes it a little later. */
const TABLE_CLOSE_MARGIN_MS = 2000;

const DEFAULT_ROOM_NAME = 'Private Room';

function newGame(kind: Game['kind'], capacity: number, entryFee: number, creatorId: number): Game {
  return {
    id: newGameId(),
    kind,
    phase: 'waiting',
    capacity,
    entryFee,
    roomName: '',
    code: '',
    creatorId,
    deadline: 0,
    seats: [],
    turn: firstTurn(),
    dice: newDice(),
    finishOrder: [],
    leaveOrder: [],
    call: null,
    liveCall: null,
  };
}

function newSeat(hub: Hub, account: Account, wanted: Colour, game: Game): Seat {
  const taken = game.seats.map((s) => s.colour);
  // A game holds at most four seats, so a colour is always left.
  const colour = chooseColour(wanted, taken)!;
  return { ...playerOf(hub.ctx, account), colour, turnId: 0, state: 'playing', tokens: startTokens(hub.board, colour) };
}

function parseFee(hub: Hub, text: string): number | null {
  const fee = Number(text);
  return fee <= hub.ctx.settings.maxEntryFee ? fee : null;
}

/**
 * Frees the player's seat elsewhere before they sit down anew: the table or room they wait at, or
 * the match their game has evidently left (a new start of the game finds its seat still held).
 */
async function vacate(hub: Hub, userId: number): Promise<void> {
  const place = await hub.state.placeOf(userId);
  if (place === undefined) return;
  if (place.phase === 'match') await leaveMatch(hub, place, seatOf(place, userId)!);
  else if (place.kind === 'table') await leaveTable(hub, place, userId);
  else await leaveRoom(hub, place, userId);
}

// ---- public tables

function tableResult(game: Game, status: 'W' | 'C' | 'E') {
  const pending = status === 'W' ? Math.max(0, Math.ceil((game.deadline - Date.now()) / 1000)) : 0;
  return {
    game_id: game.id,
    game_status: status,
    player_id: String(game.creatorId),
    max_player: String(game.capacity),
    entry_fee: String(game.entryFee),
    pending_time: String(pending),
    players: game.seats.map(seatEntry),
  };
}

function announceTable(hub: Hub, game: Game): void {
  hub.toGame(game.id, 'res_create_table', tableResult(game, game.seats.length === game.capacity ? 'C' : 'W'));
}

/** (Re)starts the table's clock: closing while it fills, the server's own start once it is full (see tableClock). */
function armTableTimer(hub: Hub, game: Game): void {
  const { tablePendingSeconds, tableStartSeconds } = hub.ctx.settings;
  if (game.seats.length === game.capacity) {
    hub.timers.set(game.id, tableStartSeconds * 1000);
    return;
  }
  game.deadline = Date.now() + tablePendingSeconds * 1000;
  hub.timers.set(game.id, tablePendingSeconds * 1000 + TABLE_CLOSE_MARGIN_MS);
}

/** A waiting table's clock ran out: a full one starts, one still filling closes. */
export async function tableClock(hub: Hub, game: Game): Promise<void> {
  if (game.kind !== 'table') return;
  if (game.seats.length === game.capacity) await startMatch(hub, game.id, null);
  else await closeTable(hub, game);
}

async function closeTable(hub: Hub, game: Game): Promise<void> {
  hub.toGame(game.id, 'res_create_table', tableResult(game, 'E'));
  for (const seat of game.seats) hub.exit(seat.userId, game.id);
  await hub.state.remove(game.id);
}

export async function createTable(hub: Hub, caller: Caller, req: Record<string, string>): Promise<Refusal | void> {
  const account = caller.account!;
  const capacity = Number(req.table_type);
  const fee = parseFee(hub, req.entry_fee!);
  if (fee === null) return 'entry fee above the limit';
  const place = await hub.state.placeOf(account.id);
  if (ownGame(place, account.id, 'waiting') && place.kind === 'table' && place.capacity === capacity && place.entryFee === fee) {
    announceTable(hub, place);
    return;
  }
  if (account.coins < fee) return 'not enough coins for the entry fee';
  await vacate(hub, account.id);

  const game = (await hub.state.openTable(capacity, fee)) ?? newGame('table', capacity, fee, account.id);
  game.seats.push(newSeat(hub, account, req.color_code as Colour, game));
  armTableTimer(hub, game);
  await hub.state.save(game);
  hub.enter(account.id, game.id);
  announceTable(hub, game);
}

export async function leaveTableRequest(hub: Hub, caller: Caller, req: Record<string, string>): Promise<Refusal | void> {
  const game = await hub.state.get(req.game_id!);
  if (!ownGame(game, caller.userId, 'waiting') || game.kind !== 'table') return 'not a table of this player';
  await leaveTable(hub, game, caller.userId);
}

export async function leaveTable(hub: Hub, game: Game, userId: number): Promise<void> {
  game.seats = game.seats.filter((s) => s.userId !== userId);
  hub.toUser(userId, 'res_leave_table', { game_id: game.id });
  hub.exit(userId, game.id);
  if (game.seats.length === 0) {
    hub.timers.clear(game.id);
    await hub.state.remove(game.id);
    return;
  }
  game.creatorId = game.seats[0]!.userId;
  armTableTimer(hub, game);
  await hub.state.save(game);
  announceTable(hub, game);
}

// ---- private rooms

function roomResult(game: Game, seats = game.seats) {
  return {
    game_id: game.id,
    game_code: game.code,
    room_name: game.roomName,
    entry_fee: String(game.entryFee),
    player_id: String(game.creatorId),
    max_player: String(game.capacity),
    players: seats.map(seatEntry),
  };
}

async function freshRoomCode(hub: Hub): Promise<string> {
  for (;;) {
    const code = newRoomCode();
    if ((await hub.state.roomByCode(code)) === undefined) return code;
  }
}

export async function createRoom(hub: Hub, caller: Caller, req: Record<string, string>): Promise<Refusal | void> {
  const account = caller.account!;
  if (req.table_type !== '4') return 'rooms hold four players';
  const fee = parseFee(hub, req.entry_fee!);
  if (fee === null) return 'entry fee above the limit';
  if (account.coins < fee) return 'not enough coins for the entry fee';
  await vacate(hub, account.id);

  const game = newGame('room', 4, fee, account.id);
  game.roomName = req.room_name!.trim().replace(/\p{Cc}/gu, '') || DEFAULT_ROOM_NAME;
  game.code = await freshRoomCode(hub);
  game.seats.push(newSeat(hub, account, req.color_code as Colour, game));
  await hub.state.save(game);
  hub.enter(account.id, game.id);
  hub.toUser(account.id, 'res_create_private_table', roomResult(game));
}

export async function joinRoom(
  hub: Hub,
  caller: Caller,
  req: Record<string, string>,
  codeAttempts: { exhausted(userId: number): Promise<boolean>; fail(userId: number): Promise<void> },
): Promise<Refusal | void> {
  const account = caller.account!;
  if (await codeAttempts.exhausted(account.id)) return 'too many unknown room codes, try again later';
  const game = await hub.state.roomByCode(normaliseRoomCode(req.game_code!));
  if (game === undefined) {
    await codeAttempts.fail(account.id);
    return 'room not found';
  }
  if (game.phase !== 'waiting') return 'the match of that room has started already';
  if (game.seats.some((s) => s.userId === account.id)) {
    hub.toGame(game.id, 'res_join_private_table', roomResult(game));
    return;
  }
  if (game.seats.length >= game.capacity) return 'the room is full';
  if (account.coins < game.entryFee) return 'not enough coins for the entry fee';
  await vacate(hub, account.id);

  game.seats.push(newSeat(hub, account, req.color_code as Colour, game));
  await hub.state.save(game);
  hub.enter(account.id, game.id);
  hub.toGame(game.id, 'res_join_private_table', roomResult(game));
}

export async function leaveRoomRequest(hub: Hub, caller: Caller, req: Record<string, string>): Promise<Refusal | void> {
  const game = await hub.state.get(req.game_id!);
  if (!ownGame(game, caller.userId, 'waiting') || game.kind !== 'room') return 'not a room of this player';
  await leaveRoom(hub, game, caller.userId);
}

export async function leaveRoom(hub: Hub, game: Game, userId: number): Promise<void> {
  if (userId === game.creatorId) {
    hub.toGame(game.id, 'res_leave_private_table', { ...roomResult(game, []), user_id: String(userId) });
    for (const seat of game.seats) hub.exit(seat.userId, game.id);
    await hub.state.remove(game.id);
    await hub.state.dropChallenges(game.id);
    return;
  }
  game.seats = game.seats.filter((s) => s.userId !== userId);
  await hub.state.save(game);
  hub.toGame(game.id, 'res_leave_private_table', { ...roomResult(game), user_id: String(userId) });
  hub.exit(userId, game.id);
}

// ---- the start of a match

export async function startRequest(hub: Hub, caller: Caller, req: Record<string, string>): Promise<Refusal | void> {
  const game = await hub.state.get(req.game_id!);
  if (!ownGame(game, caller.userId, 'waiting')) return 'not a table or room of this player';
  return startMatch(hub, game.id, caller.userId);
}

/**
 * Starts the match of a full table or of a room with two or more players, asked by its first seat
 * (`starterId`) or by the server itself (null). Every seat's entry fee is taken in one step; when a
 * seat cannot pay, nothing is taken, those players lose their seats and the rest keep waiting.
 */
export async function startMatch(hub: Hub, gameId: string, starterId: number | null): Promise<Refusal | void> {
  const game = await hub.state.get(gameId);
  if (game === undefined || game.phase !== 'waiting') return 'nothing to start';
  if (starterId !== null && starterId !== game.creatorId) return 'only the first seat starts the match';
  if (game.kind === 'table' ? game.seats.length < game.capacity : game.seats.length < 2) return 'seats are missing';

  const opened = await hub.ctx.store.openMatch(
    game.id,
    game.entryFee,
    game.seats.map((s) => s.userId),
    hub.ctx.now(),
  );
  if (!opened.ok) {
    for (const userId of opened.short) {
      const current = await hub.state.get(game.id);
      if (current === undefined) break;
      if (current.kind === 'table') await leaveTable(hub, current, userId);
      else await leaveRoom(hub, current, userId);
    }
    return 'a player cannot pay the entry fee';
  }

  game.seats = turnOrder(game.seats.map((s) => s.colour)).map((index, turn) => ({ ...game.seats[index]!, turnId: turn + 1 }));
  game.phase = 'match';
  game.turn = firstTurn();
  await hub.state.save(game);
  if (game.kind === 'room') await hub.state.dropChallenges(game.id);
  armIdleTimer(hub, game);

  hub.toGame(game.id, 'res_game_start', {
    game_id: game.id,
    game_players: game.seats.map((s) => ({ player_id: String(s.userId), color_code: s.colour, turn_id: String(s.turnId) })),
    players: game.seats.map((s) => ({
      user_id: String(s.userId),
      first_name: s.firstName,
      user_image: s.image,
      coins: String(opened.balances.get(s.userId) ?? 0),
      xp_level: s.xpLevel,
    })),
    dice_commit: game.dice.commit,
  });
}
