// A running match: the server holds the board and the dice, and relays each step to every player of
// the match, the sender included. Only the seat to play may roll, move and end its turn, and only
// when the rules give it that step now (board.ts): a roll at the start of its turn or when the
// previous move gives another, a move of one of its own tokens from the square it stands on with
// the roll just drawn, the end of its turn when its roll moves nothing or its move gives no further
// roll. The server draws every roll itself (dice.ts); a value a device sends is ignored. A refused
// step changes nothing, and the device that sent it is sent the board ("res_board_state"), since it
// is evidently out of step.
//
// The match is over when at most one seat is still playing, as the server's own board says. Its
// result is the server's own ranking (finishers in finishing order, whether they stayed or not,
// then the seat still playing, then the departed, the last to leave first); the first place takes
// the whole pot (every seat's entry fee). Fees were taken at the start; the payout, every seat's
// win or loss and experience, and the match's roll audit are one store transaction, and the game is
// forgotten right after, so whatever arrives twice settles nothing twice.
import { XP_FOR } from '../rules/progress.js';
import type { DiceAudit } from '../store/Store.js';
import { type Position, applyEndTurn, applyLeave, applyMove, applyRoll, isOver } from './board.js';
import { nextRoll } from './dice.js';
import { type Caller, type Hub, type Refusal, ownGame } from './hub.js';
import { type Game, type Seat, seatOf } from './state.js';

function playing(game: Game): Seat[] {
  return game.seats.filter((s) => s.state === 'playing');
}

/** Takes a position the rules gave back into the match record. */
function adopt(game: Game, position: Position<Seat>): void {
  game.seats = position.seats;
  game.turn = position.turn;
}

/** A seat that may still act in the match, named by the request's "user_id" and "game_id". */
async function matchSeat(hub: Hub, caller: Caller, gameId: string): Promise<{ game: Game; seat: Seat } | Refusal> {
  const game = await hub.state.get(gameId);
  if (!ownGame(game, caller.userId, 'match')) return 'not a match of this player';
  return { game, seat: seatOf(game, caller.userId)! };
}

/**
 * A step of the match from the caller's own seat (the request's "turn_id"). When the rules refuse
 * it, the caller's devices get the board as the server holds it.
 */
async function ownStep(
  hub: Hub,
  caller: Caller,
  req: Record<string, string>,
  event: string,
  act: (game: Game, seat: Seat) => Promise<Refusal | void>,
): Promise<Refusal | void> {
  const found = await matchSeat(hub, caller, req.game_id!);
  if (typeof found === 'string') return found;
  const { game, seat } = found;
  const refusal = seat.turnId !== Number(req.turn_id) ? "turn_id is not this player's seat" : await act(game, seat);
  if (refusal === undefined) return;
  hub.ctx.log.info(`game ${game.id}: ${event} of player ${caller.userId} refused (${refusal}); the board is sent to them`);
  hub.toUser(caller.userId, 'res_board_state', boardState(game));
  return refusal;
}

/** The board as the server holds it, for a device to take over as it is. */
export function boardState(game: Game) {
  const { turn } = game;
  return {
    game_id: game.id,
    turn_id: String(turn.turnId),
    roll_due: turn.due === 'roll' ? '1' : '0',
    dice_value: turn.due === 'move' ? String(turn.roll) : '',
    roll_index: String(game.dice.rolls.length),
    sixes: String(turn.sixes),
    tokens: game.seats
      .filter((s) => s.state !== 'left')
      .flatMap((s) =>
        s.tokens.map((node, tokenId) => ({
          turn_id: String(s.turnId),
          color_code: s.colour,
          token_id: String(tokenId),
          node,
        })),
      ),
    finished: game.finishOrder.map((id) => String(seatOf(game, id)!.turnId)),
    left: game.leaveOrder.map((id) => String(seatOf(game, id)!.turnId)),
  };
}

/** Without a roll, move or end of turn for this long the seat to play leaves (or a decided match is settled): see idleClock. */
export function armIdleTimer(hub: Hub, game: Game): void {
  hub.timers.set(game.id, hub.ctx.settings.turnIdleSeconds * 1000);
}

export async function idleClock(hub: Hub, game: Game): Promise<void> {
  if (isOver(game.seats)) await settle(hub, game, null);
  else await leaveMatch(hub, game, game.seats[game.turn.turnId - 1]!);
}

/** Keeps the step, restarts the idle clock and tells every player of the match. */
async function relayStep(hub: Hub, game: Game, event: string, result: object): Promise<void> {
  await hub.state.save(game);
  armIdleTimer(hub, game);
  hub.toGame(game.id, event, result);
}

export async function diceUpdate(hub: Hub, caller: Caller, req: Record<string, string>): Promise<Refusal | void> {
  return ownStep(hub, caller, req, 'req_dice_update', async (game, seat) => {
    const drawn = nextRoll(game.dice, hub.ctx.settings.testDice);
    const after = applyRoll(hub.board, game, seat.turnId, drawn.value);
    if (typeof after === 'string') return after;
    adopt(game, after);
    game.dice.rolls.push([seat.turnId, drawn.value]);
    if (drawn.forced) game.dice.forced += 1;
    await relayStep(hub, game, 'res_dice_update', {
      user_id: String(caller.userId),
      turn_id: String(seat.turnId),
      dice_value: String(drawn.value),
      game_id: game.id,
      roll_index: String(game.dice.rolls.length),
    });
  });
}

export async function moveUpdate(hub: Hub, caller: Caller, req: Record<string, string>): Promise<Refusal | void> {
  return ownStep(hub, caller, req, 'req_move_update', async (game, seat) => {
    const after = applyMove(hub.board, game, seat.turnId, Number(req.token_id), req.origin_value!, Number(req.dice_value));
    if (typeof after === 'string') return after;
    adopt(game, after.position);
    if (after.move.finished) game.finishOrder.push(seat.userId);
    await relayStep(hub, game, 'res_move_update', {
      user_id: String(caller.userId),
      turn_id: req.turn_id,
      dice_value: req.dice_value,
      token_id: req.token_id,
      origin_value: req.origin_value,
      game_id: game.id,
    });
  });
}

export async function endTurn(hub: Hub, caller: Caller, req: Record<string, string>): Promise<Refusal | void> {
  return ownStep(hub, caller, req, 'req_end_turn', async (game, seat) => {
    const after = applyEndTurn(game, seat.turnId);
    if (typeof after === 'string') return after;
    adopt(game, after);
    await relayStep(hub, game, 'res_end_turn', { user_id: String(caller.userId), turn_id: req.turn_id, game_id: game.id });
  });
}

/** A device's contribution to the dice, taken once per seat and only before the first roll. */
export async function diceEntropy(hub: Hub, caller: Caller, req: Record<string, string>): Promise<Refusal | void> {
  const found = await matchSeat(hub, caller, req.game_id!);
  if (typeof found === 'string') return found;
  const { game, seat } = found;
  if (game.dice.rolls.length > 0) return 'the dice are frozen at the first roll';
  if (game.dice.entropy.some((c) => c.turnId === seat.turnId)) return 'this seat has added its value already';
  game.dice.entropy = [...game.dice.entropy, { turnId: seat.turnId, userId: seat.userId, entropy: req.entropy! }].sort(
    (a, b) => a.turnId - b.turnId,
  );
  await hub.state.save(game);
  hub.toGame(game.id, 'res_dice_entropy', {
    user_id: String(seat.userId),
    turn_id: String(seat.turnId),
    game_id: game.id,
    entropy: req.entropy,
  });
}

export async function boardStateRequest(hub: Hub, caller: Caller, req: Record<string, string>): Promise<Refusal | void> {
  const found = await matchSeat(hub, caller, req.game_id!);
  if (typeof found === 'string') return found;
  hub.toUser(caller.userId, 'res_board_state', boardState(found.game));
}

export async function leaveRequest(hub: Hub, caller: Caller, req: Record<string, string>): Promise<Refusal | void> {
  const found = await matchSeat(hub, caller, req.game_id!);
  if (typeof found === 'string') return found;
  if (found.seat.turnId !== Number(req.turn_id)) return 'a player leaves only their own seat';
  await leaveMatch(hub, found.game, found.seat);
}

/**
 * The seat leaves, and its tokens leave the board: every player of the match, the leaver included,
 * learns it with the seats still playing in "players". When that leaves one seat playing (or none),
 * the match is settled at once, the leaver still hearing the result their device waits for.
 */
export async function leaveMatch(hub: Hub, game: Game, seat: Seat): Promise<void> {
  adopt(game, applyLeave(game, seat.turnId));
  game.leaveOrder.push(seat.userId);
  hub.timers.clear(graceKey(seat.userId));
  if (game.call !== null && (game.call.callerId === seat.userId || game.call.calleeId === seat.userId)) game.call = null;
  await hub.state.save(game);
  hub.toGame(game.id, 'res_leave_game', {
    user_id: String(seat.userId),
    turn_id: String(seat.turnId),
    game_id: game.id,
    players: playing(game).map((s) => ({ player_id: String(s.userId), turn_id: String(s.turnId) })),
  });
  if (isOver(game.seats)) await settle(hub, game, null);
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
  if (!isOver(game.seats)) {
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

/** Everything a player needs to check the match's dice, as the store keeps it. */
function diceAudit(game: Game): DiceAudit {
  const { dice } = game;
  return {
    commitment: dice.commit,
    seed: dice.seed,
    contributions: dice.entropy.map((c) => ({ turnId: c.turnId, accountId: c.userId, entropy: c.entropy })),
    rolls: dice.rolls.map(([turnId, value], i) => ({
      index: i + 1,
      turnId,
      accountId: game.seats[turnId - 1]!.userId,
      value,
      forced: i < dice.forced,
    })),
  };
}

/** Pays out and records the match with its roll audit, tells its players (revealing the seed), and forgets it. */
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
    diceAudit(game),
    hub.ctx.now(),
  );
  if (paid !== null) {
    hub.toGame(game.id, 'res_end_game', {
      user_id: String(reporterId ?? ranked[0]!.userId),
      game_id: game.id,
      players: ranked.map((seat, place) => ({ player_id: String(seat.userId), coins_won: String(place === 0 ? pot : 0) })),
      dice_seed: game.dice.seed,
      dice_entropy: game.dice.entropy.map((c) => ({ turn_id: String(c.turnId), user_id: String(c.userId), entropy: c.entropy })),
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
  hub.timers.set(graceKey(seat.userId), grace);
}

/** A player's grace period ran out: unless they are back, they leave the match they still sit in. */
export async function graceClock(hub: Hub, userId: number, due: () => Promise<boolean>): Promise<void> {
  const place = await hub.state.placeOf(userId);
  if (place?.phase !== 'match' || !(await due()) || (await hub.isConnected(userId))) return;
  await leaveMatch(hub, place, seatOf(place, userId)!);
}

/** The player whose grace period the key names, or null for a game's clock. */
export function graceUser(key: string): number | null {
  return key.startsWith('grace:') ? Number(key.slice('grace:'.length)) : null;
}
