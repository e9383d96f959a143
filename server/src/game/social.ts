// Buddy requests and challenges. Each answer goes only to the connections of the player it concerns,
// and carries that player's whole pending list, which the game puts in place of the one it has.
// Buddy requests live in the store with the backend's; challenges live with the room they invite
// into and end with it.
import type { ServerContext } from '../context.js';
import { type Caller, type Hub, type Refusal, ownGame, playerOf } from './hub.js';
import { normaliseRoomCode } from './seating.js';

async function buddyRequests(ctx: ServerContext, userId: number, nameKey: 'first_name' | 'name') {
  const pending = await ctx.store.pendingBuddyRequests(userId);
  return pending.map((r) => {
    const from = playerOf(ctx, r.from);
    return {
      id: String(r.id),
      [nameKey]: from.firstName,
      from_user_id: String(from.userId),
      to_user_id: String(r.toId),
      user_image: from.image,
    };
  });
}

async function challengeList(hub: Hub, userId: number) {
  return (await hub.state.challengesTo(userId)).map((c) => ({
    from_user_id: String(c.fromId),
    first_name: c.from.firstName,
    to_user_id: String(c.toId),
    user_image: c.from.image,
    game_code: c.code,
  }));
}

export async function buddyRequest(hub: Hub, caller: Caller, req: Record<string, string>): Promise<Refusal | void> {
  const friendId = Number(req.friend_id);
  if (friendId === caller.userId) return 'a player cannot be their own buddy';
  const result = await hub.ctx.store.requestBuddy(caller.userId, friendId, hub.ctx.now());
  if (result === 'no-account') return 'no such player';
  if (result === 'already-buddies') return 'already buddies';
  hub.toUser(friendId, 'res_buddy_request', {
    friend_id: String(friendId),
    requests: await buddyRequests(hub.ctx, friendId, 'first_name'),
  });
}

export async function acceptBuddy(hub: Hub, caller: Caller, req: Record<string, string>): Promise<Refusal | void> {
  await hub.ctx.store.answerBuddyRequest(Number(req.from_user_id), caller.userId, req.request_status === 'A', hub.ctx.now());
  hub.toUser(caller.userId, 'res_accept_buddy', { requests: await buddyRequests(hub.ctx, caller.userId, 'name') });
}

/** Only buddies and social friends may be challenged, so a challenge is never a stranger's spam. */
async function mayChallenge(ctx: ServerContext, fromId: number, toId: number): Promise<boolean> {
  const buddies = await ctx.store.listBuddies(fromId);
  if (buddies.some((b) => b.id === toId)) return true;
  return (await ctx.store.listSocialFriends(fromId, 'F')).some((f) => f.id === toId);
}

export async function challengeRequest(hub: Hub, caller: Caller, req: Record<string, string>): Promise<Refusal | void> {
  const friendId = Number(req.friend_id);
  const game = await hub.state.roomByCode(normaliseRoomCode(req.game_code!));
  if (!ownGame(game, caller.userId, 'waiting') || game.kind !== 'room') return 'not a room of this player';
  if (friendId === caller.userId || game.seats.some((s) => s.userId === friendId)) return 'the player is in the room';
  if (!(await mayChallenge(hub.ctx, caller.userId, friendId))) return 'only buddies can be challenged';
  await hub.state.addChallenge({
    fromId: caller.userId,
    toId: friendId,
    code: game.code,
    gameId: game.id,
    from: playerOf(hub.ctx, caller.account!),
  });
  hub.toUser(friendId, 'res_challange_request', { requests: await challengeList(hub, friendId) });
}

/** The answer says "open" when the challenge was accepted and its room still takes players. */
export async function acceptChallenge(hub: Hub, caller: Caller, req: Record<string, string>): Promise<Refusal | void> {
  const code = normaliseRoomCode(req.game_code!);
  const challenge = await hub.state.takeChallenge(Number(req.from_user_id), caller.userId, code);
  let open = false;
  if (challenge !== undefined && req.request_status === 'A') {
    const game = await hub.state.get(challenge.gameId);
    open = game !== undefined && game.phase === 'waiting' && game.seats.length < game.capacity;
  }
  hub.toUser(caller.userId, 'res_accept_challange', {
    game_status: open ? 'open' : 'closed',
    game_code: code,
    requests: await challengeList(hub, caller.userId),
  });
}
