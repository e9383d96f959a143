// A running match: the server holds whose turn it is and relays each step to every player of the
// match, the sender included. Only the seat to play may roll, move and end its turn; a move must use
// that seat's latest roll and be a move the board allows. A seat whose fourth token reaches home is
// finished; finished and departed seats are skipped by the turn order, as on every device.
//
// The match is over when at most one seat is still playing. Its result is the server's own
// ranking (finishers in finishing order, whether they stayed or not, then the seat still playing,
// then the departed, the last to leave first); the first place takes the whole pot (every seat's
// entry fee). Fees were taken at the start; the payout, every seat's win or loss and experience
// are one store transaction, and the game is forgotten right after, so whatever arrives twice
// settles nothing twice.
import { XP_FOR } from '../rules/progress.js';
import type { Colour } from './board.js';
import { type Caller, type Hub, type Refusal, ownGame } from './hub.js';
import { type Game, type Seat, seatOf } from './state.js';

function playing(game: Game): Seat[] {
  return game.seats.filter((s) => s.state === 'playing');
}

function isDecided(game: Game): boolean {
  return playing(game).length <= 1;
}

/** The next seat after `turnId` in turn order that is still playing (itself when it is the only one). */
function nextTurn(game: Game, turnId: number): number {
  const count = game.seats.length;
  for (let step = 1; step <= count; step++) {
    const candidate = ((turnId - 1 + step) % count) + 1;
    if (game.seats[candidate - 1]!.state === 'playing') return candidate;
  }
  return turnId;
}

/** A seat that may still act in the match, named by the request's "user_id" and "game_id". */
async function matchSeat(hub: Hub, caller: Caller, gameId: string): Promise<{ game: Game; seat: Seat } | Refusal> {
  const game = await hub.state.get(gameId);
  if (!ownGame(game, caller.userId, 'match')) return 'not a match of this player';
  return { game, seat: seatOf(game, caller.userId)! };
}

/** The seat to play, sending the current turn ID. */
async function seatToPlay(hub: Hub, caller: Caller, req: Record<string, string>): Promise<{ game: Game; seat: Seat } | Refusal> {
  const found = await matchSeat(hub, caller, req.game_id!);
  if (typeof found === 'string') return found;
  if (found.seat.turnId !== found.game.currentTurn || Number(req.turn_id) !== found.game.currentTurn) {
    return "not this seat's turn";
  }
  return found;
}

/** Without a roll, move or end of turn for this long the seat to play leaves (or a decided match is settled). */
export function armIdleTimer(hub: Hub, game: Game): void {
  hub.timers.set(game.id, hub.ctx.settings.turnIdleSeconds * 1000, async () => {
    const current = await hub.state.get(game.id);
    if (current === undefined || current.phase !== 'match') return;
    if (isDecided(current)) await settle(hub, current, null);
    else await leaveMatch(hub, current, current.seats[current.currentTurn - 1]!);
  });
}

/** Keeps the step, restarts the idle clock and tells every player of the match. */
async function relayStep(hub: Hub, game: Game, event: string, result: object): Promise<void> {
  await hub.state.save(game);
  armIdleTimer(hub, game);
  hub.toGame(game.id, event, result);
}

export async function diceUpdate(hub: Hub, caller: Caller, req: Record<string, string>): Promise<Refusal | void> {
  const found = await seatToPlay(hub, caller, req);
  if (typeof found === 'string') return found;
  const { game } = found;
  if (game.roll !== null && !game.roll.moved) return 'the previous roll has not been used';
  game.roll = { value: Number(req.dice_value), moved: false };
  await relayStep(hub, game, 'res_dice_update', {
    user_id: String(caller.userId),
    turn_id: req.turn_id,
    dice_value: req.dice_value,
    game_id: game.id,
  });
}

export async function moveUpdate(hub: Hub, caller: Caller, req: Record<string, string>): Promise<Refusal | void> {
  const found = await seatToPlay(hub, caller, req);
  if (typeof found === 'string') return found;
  const { game, seat } = found;
  const roll = Number(req.dice_value);
  if (game.roll === null || game.roll.moved || game.roll.value !== roll) return 'no roll of that value to move with';
  const landing = hub.board.destination(req.origin_value!, roll, seat.colour as Colour);
  if (landing === null) return 'the board allows no such move';

  game.roll.moved = true;
  const tokenId = Number(req.token_id);
  if (landing.isEnd && !seat.tokensHome.includes(tokenId)) {
    seat.tokensHome.push(tokenId);
    if (seat.tokensHome.length === 4 && seat.state === 'playing') {
      seat.state = 'finished';
      game.finishOrder.push(seat.userId);
    }
  }
  await relayStep(hub, game, 'res_move_update', {
    user_id: String(caller.userId),
    turn_id: req.turn_id,
    dice_value: req.dice_value,
    token_id: req.token_id,
    origin_value: req.origin_value,
    game_id: game.id,
  });
}

export async function endTurn(hub: Hub, caller: Caller, req: Record<string, string>): Promise<Refusal | void> {
  const found = await seatToPlay(hub, caller, req);
  if (typeof found === 'string') return found;
  const { game } = found;
  game.currentTurn = nextTurn(game, game.currentTurn);
  game.roll = null;
  await relayStep(hub, game, 'res_end_turn', { user_id: String(caller.userId), turn_id: req.turn_id, game_id: game.id });
}

export async function leaveRequest(hub: Hub, caller: Caller, req: Record<string, string>): Promise<Refusal | void> {
  const found = await matchSeat(hub, caller, req.game_id!);
  if (typeof found === 'string') return found;
  if (found.seat.turnId !== Number(req.turn_id)) return 'a player leaves only their own seat';
  await leaveMatch(hub, found.game, found.seat);
}

/**
 * The seat leaves: every player of the match, the leaver included, learns it with the seats still
 * playing in "players". When that leaves one seat playing (or none), the match is settled at once,
 * the leaver still hearing the result their device waits for.
 */
export async function leaveMatch(hub: Hub, game: Game, seat: Seat): Promise<void> {
  seat.state = 'left';
  game.leaveOrder.push(seat.userId);
  hub.timers.clear(graceKey(seat.userId));
  if (game.call !== null && (game.call.callerId === seat.userId || game.call.calleeId === seat.userId)) game.call = null;
  if (seat.turnId === game.currentTurn) {
    game.currentTurn = nextTurn(game, game.currentTurn);
    game.roll = null;
  }
  await hub.state.save(game);
  hub.toGame(game.id, 'res_leave_game', {
    user_id: String(seat.userId),
    turn_id: String(seat.turnId),
    game_id: game.id,
    players: playing(game).map((s) => ({ player_id: String(s.userId), turn_id: String(s.turnId) })),
  });
  if (isDecided(game)) await settle(hub, game, null);
  else armIdleTimer(hub, game);
  hub.exit(seat.userId, game.id);
}

export async function endGame(hub: Hub, caller: Caller, req: Record<string, string>): Promise<Refusal | void> {
  const found = await matchSeat(hub, caller, req.game_id!);
  if (typeof found === 'string') return found;
  const { game } = found;
  const reported = req.players!.split(',');
  const ids = new Set(game.seats.map((s) => String(s.userId)));
  if (new Set(reported).size !== reported.length || !reported.every((id) => ids.has(id))) {
    return 'the ranking names players outside the match';
  }
  if (!isDecided(game)) {
    hub.ctx.log.warn(`game ${game.id}: player ${caller.userId} reports an end while ${playing(game).length} seats still play`);
    return 'the match is not over';
  }
  await settle(hub, game, caller.userId);
}

function ranking(game: Game): Seat[] {
  const byId = (id: number) => seatOf(game, id)!;
  return [
    ...game.finishOrder.map(byId),
    ...playing(game),
    ...[...game.leaveOrder]
      .reverse()
      .filter((id) => !game.finishOrder.includes(id))
      .map(byId),
  ];
}

/** Pays out and records the match, tells its players, and forgets it. */
async function settle(hub: Hub, game: Game, reporterId: number | null): Promise<void> {
  const ranked = ranking(game);
  const pot = game.entryFee * game.seats.length;
  const paid = await hub.ctx.store.settleMatch(
    game.id,
    ranked.map((seat, place) => ({
      accountId: seat.userId,
      won: place === 0,
      xp: place === 0 ? XP_FOR.onlineWin : XP_FOR.onlineLoss,
      coins: place === 0 ? pot : 0,
    })),
    hub.ctx.now(),
  );
  if (paid !== null) {
    hub.toGame(game.id, 'res_end_game', {
      user_id: String(reporterId ?? ranked[0]!.userId),
      game_id: game.id,
      players: ranked.map((seat, place) => ({ player_id: String(seat.userId), coins_won: String(place === 0 ? pot : 0) })),
    });
  }
  hub.timers.clear(game.id);
  for (const seat of game.seats) {
    hub.timers.clear(graceKey(seat.userId));
    hub.exit(seat.userId, game.id);
  }
  await hub.state.remove(game.id);
}

export function graceKey(userId: number): string {
  return `grace:${userId}`;
}

/** A player of a running match lost their last connection: they leave unless they are back in time. */
export async function startGrace(hub: Hub, game: Game, seat: Seat): Promise<void> {
  hub.toGame(game.id, 'res_disconnect', { user_id: String(seat.userId), game_id: game.id });
  const grace = hub.ctx.settings.graceSeconds * 1000;
  if (grace === 0) {
    await leaveMatch(hub, game, seat);
    return;
  }
  hub.timers.set(graceKey(seat.userId), grace, async () => {
    const current = await hub.state.get(game.id);
    const still = current === undefined ? undefined : seatOf(current, seat.userId);
    if (current?.phase === 'match' && still !== undefined && still.state !== 'left' && !hub.isConnected(seat.userId)) {
      await leaveMatch(hub, current, still);
    }
  });
}
