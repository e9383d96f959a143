// Talking during a match: chat (with the control messages of the start handshake and the voice
// calls), the video-call handshake of two-player matches, and voice messages. Everything goes to
// every player of the match, the sender included.
import { timingSafeEqual } from 'node:crypto';
import { audioUrl } from '../api/records.js';
import { recordingKept } from '../media/recordings.js';
import { chatTextFault } from '../rules/chat.js';
import { type Caller, type Hub, type Refusal, ownGame } from './hub.js';
import { newCallPassword } from './seating.js';
import { type Game, seatOf } from './state.js';

/** Emoji indexes go up to this; below zero are the control codes -1 to -6. */
const MAX_EMOJI_ID = 999;
const LOWEST_CONTROL_CODE = -6;

async function ownMatch(hub: Hub, caller: Caller, gameId: string): Promise<Game | Refusal> {
  const game = await hub.state.get(gameId);
  return ownGame(game, caller.userId, 'match') ? game : 'not a match of this player';
}

export async function chat(hub: Hub, caller: Caller, req: Record<string, string>): Promise<Refusal | void> {
  const game = await ownMatch(hub, caller, req.game_id!);
  if (typeof game === 'string') return game;
  const code = Number(req.imoji_id);
  if (code < LOWEST_CONTROL_CODE || code > MAX_EMOJI_ID) return 'no such emoji';
  const fault = chatTextFault(req.message!);
  if (fault !== null) return fault;
  // An emoji is relayed only for a purchase of it that has not been used yet; it carries no text.
  const emoji = code >= 0;
  if (emoji && !(await hub.ctx.store.useEmojiPurchase(caller.userId, hub.ctx.now()))) return 'an emoji not paid for';
  hub.toGame(game.id, 'res_chat', {
    user_id: String(caller.userId),
    game_id: game.id,
    message: emoji ? '' : req.message,
    // The name the server knows, whatever the sender calls itself.
    from_name: seatOf(game, caller.userId)!.firstName,
    imoji_id: String(code),
  });
}

/** Calls exist between the two players of a two-player match while both still play. */
function opponentOf(game: Game, userId: number): number | null {
  if (game.seats.length !== 2 || game.seats.some((s) => s.state !== 'playing')) return null;
  return game.seats.find((s) => s.userId !== userId)!.userId;
}

export async function videoCall(hub: Hub, caller: Caller, req: Record<string, string>): Promise<Refusal | void> {
  const game = await ownMatch(hub, caller, req.game_id!);
  if (typeof game === 'string') return game;
  const callee = Number(req.to_usr_id);
  if (opponentOf(game, caller.userId) !== callee) return 'the called player is not the opponent of a two-player match';
  game.call = { callerId: caller.userId, calleeId: callee, password: newCallPassword() };
  await hub.state.save(game);
  hub.toGame(game.id, 'res_videocall', {
    from_user_id: String(caller.userId),
    to_usr_id: String(callee),
    game_id: game.id,
    password: game.call.password,
  });
}

export async function acceptVideoCall(hub: Hub, caller: Caller, req: Record<string, string>): Promise<Refusal | void> {
  const game = await ownMatch(hub, caller, req.game_id!);
  if (typeof game === 'string') return game;
  const call = game.call;
  const password = Buffer.from(req.password!);
  if (
    call === null ||
    call.calleeId !== caller.userId ||
    call.callerId !== Number(req.to_usr_id) ||
    password.length !== call.password.length ||
    !timingSafeEqual(password, Buffer.from(call.password))
  ) {
    return 'no such call to answer';
  }
  game.call = null;
  const accepted = req.accept_status === 'A';
  // Only an accepted call gets its address; it lives while the match does.
  game.liveCall = accepted ? call : null;
  await hub.state.save(game);
  hub.toGame(game.id, 'res_accept_videocall', {
    from_user_id: String(caller.userId),
    to_usr_id: String(call.callerId),
    game_id: game.id,
    accept_status: accepted ? 'A' : 'R',
  });
}

/** Only recordings stored by this server's upload call are announced. */
export async function sendAudio(hub: Hub, caller: Caller, req: Record<string, string>): Promise<Refusal | void> {
  const game = await ownMatch(hub, caller, req.game_id!);
  if (typeof game === 'string') return game;
  const url = req.audiofilename!;
  const name = /\/api\/audio\/([0-9a-f]{32})\.wav$/.exec(url)?.[1];
  if (name === undefined || url !== audioUrl(hub.ctx, name) || !(await recordingKept(hub.ctx, name))) {
    return 'not a recording of this server';
  }
  hub.toGame(game.id, 'res_send_audio', { user_id: String(caller.userId), audio_filename: url, game_id: game.id });
}
