// The calls of a logged-in player: statistics, coins, the spin wheel, results against the computer,
// phone number, buddies, social friends, the leaderboard and voice messages.
import type { FastifyRequest } from 'fastify';
import { readReceipt, readRewardToken } from '../auth/signedProofs.js';
import type { ServerContext } from '../context.js';
import { storeRecording } from '../media/recordings.js';
import { checkWav } from '../media/wav.js';
import { EMOJI_PRICE, EMOJI_PURCHASE } from '../rules/chat.js';
import { COIN_PACKS } from '../rules/coinPacks.js';
import { XP_FOR } from '../rules/progress.js';
import { MAX_COINS } from '../settings.js';
import type { CoinChange, CoinChangeResult } from '../store/Store.js';
import { ApiError, ErrorCode, badRequest } from './errors.js';
import { type Form, readForm } from './forms.js';
import {
  SPIN_GATE_KIND,
  audioUrl,
  buddyEntry,
  leaderboardAnswer,
  pendingTime,
  socialFriendEntry,
  statsAnswer,
  userAnswer,
} from './records.js';
import { type Caller, sessionIdMatches } from './sessions.js';

const DAY_MS = 86_400_000;
const MAX_ID = 2 ** 53 - 1;

/** The proofs a credit may carry: an app-store receipt (coin packs), a reward token (rewarded videos). */
export const RECEIPT_FIELD = 'receipt';
export const REWARD_TOKEN_FIELD = 'reward_token';
const MAX_PROOF_LENGTH = 512;

/** The calls that name the player in "user_id" may only name the caller. */
function requireSelf(form: Form, caller: Caller): void {
  if (form.integer('user_id', 1, MAX_ID) !== caller.account.id) {
    throw new ApiError(403, ErrorCode.INVALID_USER_ID, '"user_id" is not the logged-in player');
  }
}

async function currentAccount(ctx: ServerContext, caller: Caller) {
  return (await ctx.store.getAccount(caller.account.id)) ?? caller.account;
}

export async function userStats(ctx: ServerContext, _request: FastifyRequest, caller: Caller) {
  return statsAnswer(ctx, caller.account);
}

/** The credits a positive coin change without a receipt or reward token may be, in the order they are tried. */
function creditRules(ctx: ServerContext, coins: number): CoinChange[] {
  const s = ctx.settings;
  if (s.freeCredits) return [{ delta: coins, reason: 'free_credit' }];
  if (coins !== s.dailyBonusCoins) return [];
  return [
    {
      delta: coins,
      reason: 'daily_bonus',
      gate: { kind: 'daily_bonus', windowMs: s.dailyBonusHours * 3_600_000, maxClaims: 1 },
    },
  ];
}

const invalidProof = (what: string) => new ApiError(403, ErrorCode.INTERNAL_ERROR, `The ${what} is not valid`);

/** A proof issued for this player, not too long ago and not in the future (a minute of clock skew). */
function checkIssued(ctx: ServerContext, caller: Caller, userId: number, issuedAt: number, maxAgeSeconds: number, what: string) {
  const age = ctx.now() / 1000 - issuedAt;
  if (userId !== caller.account.id) throw invalidProof(what);
  if (age > maxAgeSeconds) throw new ApiError(403, ErrorCode.INTERNAL_ERROR, `The ${what} has expired`);
  if (age < -60) throw invalidProof(what);
}

/** A coin pack bought in the app store: the receipt must name a pack of exactly these coins. */
function purchaseCredit(ctx: ServerContext, caller: Caller, coins: number, text: string): CoinChange {
  const receipt = readReceipt(text, ctx.settings.storePublicKey);
  if (receipt === null || COIN_PACKS.get(receipt.productId) !== coins) throw invalidProof('receipt');
  checkIssued(ctx, caller, receipt.userId, receipt.issuedAt, ctx.settings.receiptMaxAgeSeconds, 'receipt');
  return {
    delta: coins,
    reason: 'purchase',
    proof: { kind: 'purchase', id: receipt.orderId, detail: receipt.productId, issuedAt: receipt.issuedAt * 1000 },
  };
}

/** A rewarded video watched to the end: the token's reward, within the daily limit. */
function adRewardCredit(ctx: ServerContext, caller: Caller, coins: number, text: string): CoinChange {
  const s = ctx.settings;
  const token = readRewardToken(text, s.adsPublicKey);
  if (token === null || token.coins !== coins || coins !== s.adRewardCoins) throw invalidProof('reward token');
  checkIssued(ctx, caller, token.userId, token.issuedAt, s.rewardTokenMaxAgeSeconds, 'reward token');
  if (s.adRewardsPerDay === 0) throw new ApiError(403, ErrorCode.INTERNAL_ERROR, 'Rewarded videos pay nothing here');
  return {
    delta: coins,
    reason: 'ad_reward',
    gate: { kind: 'ad_reward', windowMs: DAY_MS, maxClaims: s.adRewardsPerDay },
    proof: { kind: 'ad_reward', id: token.tokenId, detail: token.placement, issuedAt: token.issuedAt * 1000 },
  };
}

function refuseCoins(result: CoinChangeResult & { ok: false }): never {
  switch (result.refusal) {
    case 'insufficient':
      throw new ApiError(409, ErrorCode.INTERNAL_ERROR, 'Not enough coins');
    case 'gated':
      throw new ApiError(409, ErrorCode.INTERNAL_ERROR, 'This reward is not due yet');
    case 'limit':
      throw new ApiError(409, ErrorCode.INTERNAL_ERROR, 'The balance cannot grow any further');
    case 'used':
      throw new ApiError(409, ErrorCode.INTERNAL_ERROR, 'This has been credited already');
    case 'no-account':
      throw new ApiError(401, ErrorCode.SESSION_EXPIRED, 'Session expired');
  }
}

export async function updateUserCoins(ctx: ServerContext, request: FastifyRequest, caller: Caller) {
  const form = await readForm(request);
  requireSelf(form, caller);
  if (form.required('txn_type', 1) !== 'C') throw badRequest('"txn_type" must be C');
  const coins = form.integer('coins', -MAX_COINS, MAX_COINS);
  if (coins === 0) throw badRequest('"coins" must not be 0');
  const receipt = form.optional(RECEIPT_FIELD, MAX_PROOF_LENGTH);
  const rewardToken = form.optional(REWARD_TOKEN_FIELD, MAX_PROOF_LENGTH);
  if (receipt !== undefined && rewardToken !== undefined) throw badRequest('a coin change carries one proof at most');
  if ((receipt !== undefined || rewardToken !== undefined) && coins < 0) throw badRequest('spending carries no proof');

  let result: CoinChangeResult;
  if (coins < 0) {
    // The emoji's price buys one emoji for the game server to relay (rules/chat.ts).
    const reason = coins === -EMOJI_PRICE ? EMOJI_PURCHASE : 'spend';
    result = await ctx.store.changeCoins(caller.account.id, { delta: coins, reason }, ctx.now());
  } else if (receipt !== undefined || rewardToken !== undefined) {
    // A proof is checked as such whatever the free-credits switch says: it pays once.
    const change =
      receipt !== undefined ? purchaseCredit(ctx, caller, coins, receipt) : adRewardCredit(ctx, caller, coins, rewardToken!);
    result = await ctx.store.changeCoins(caller.account.id, change, ctx.now());
  } else {
    const rules = creditRules(ctx, coins);
    if (rules.length === 0) throw new ApiError(403, ErrorCode.INTERNAL_ERROR, 'Coins of this amount are not credited');
    result = await ctx.store.changeCoins(caller.account.id, rules[0]!, ctx.now());
  }
  if (!result.ok) refuseCoins(result);
  return userAnswer(ctx, await currentAccount(ctx, caller));
}

export async function updateBonus(ctx: ServerContext, request: FastifyRequest, caller: Caller) {
  const form = await readForm(request);
  const prize = form.integer('coins', 0, MAX_COINS);
  if (!ctx.settings.spinPrizes.includes(prize)) throw badRequest('"coins" is not a prize of the wheel');
  const result = await ctx.store.changeCoins(
    caller.account.id,
    { delta: prize, reason: 'spin', gate: { kind: SPIN_GATE_KIND, windowMs: ctx.settings.spinWaitSeconds * 1000, maxClaims: 1 } },
    ctx.now(),
  );
  if (!result.ok) refuseCoins(result);
  const account = await currentAccount(ctx, caller);
  return {
    status: ErrorCode.SUCCESS_CODE,
    result: [{ coins: String(result.balance), pending_time: await pendingTime(ctx, account) }],
  };
}

export async function saveAiGame(ctx: ServerContext, request: FastifyRequest, caller: Caller) {
  const form = await readForm(request);
  const status = form.required('game_status', 1);
  if (status !== 'W' && status !== 'L') throw badRequest('"game_status" must be W or L');
  form.integer('bet_coins', 0, MAX_COINS);
  const won = status === 'W';
  const s = ctx.settings;
  const outcome = await ctx.store.recordMatch(
    caller.account.id,
    {
      mode: 'ai',
      won,
      reward: {
        xp: won ? XP_FOR.aiWin : XP_FOR.aiLoss,
        coins: won ? s.aiWinCoins : 0,
        reason: 'ai_win',
        gate:
          s.aiRewardIntervalSeconds > 0
            ? { kind: 'ai_reward', windowMs: s.aiRewardIntervalSeconds * 1000, maxClaims: 1 }
            : undefined,
      },
    },
    ctx.now(),
  );
  if (outcome === null) throw new ApiError(401, ErrorCode.SESSION_EXPIRED, 'Session expired');
  return {
    status: ErrorCode.SUCCESS_CODE,
    result: [{ rewarded: outcome.rewarded ? '1' : '0', coins: String(outcome.balance) }],
  };
}

export async function updatePhone(ctx: ServerContext, request: FastifyRequest, caller: Caller) {
  const form = await readForm(request);
  requireSelf(form, caller);
  const number = form.required('mobile_no', 32).trim();
  if (!/^\+?[0-9]{4,16}$/.test(number)) throw badRequest('"mobile_no" must be a phone number of digits');
  await ctx.store.setPhone(caller.account.id, number);
  return userAnswer(ctx, await currentAccount(ctx, caller));
}

export async function leaderboard(ctx: ServerContext) {
  return leaderboardAnswer(ctx);
}

export async function requestBuddy(ctx: ServerContext, request: FastifyRequest, caller: Caller) {
  const form = await readForm(request);
  const friendId = form.integer('friend_id', 1, MAX_ID);
  if (friendId === caller.account.id) throw badRequest('a player cannot be their own buddy', ErrorCode.INVALID_USER_ID);
  const result = await ctx.store.requestBuddy(caller.account.id, friendId, ctx.now());
  if (result === 'no-account') throw new ApiError(404, ErrorCode.INVALID_USER_ID, 'No such player');
  return { status: ErrorCode.SUCCESS_CODE, result: [{ request: result }] };
}

export async function acceptBuddy(ctx: ServerContext, request: FastifyRequest, caller: Caller) {
  const form = await readForm(request);
  const fromId = form.integer('from_user_id', 1, MAX_ID);
  const toId = form.integer('to_user_id', 1, MAX_ID);
  if (toId !== caller.account.id) throw new ApiError(403, ErrorCode.INVALID_USER_ID, 'Only the asked player can accept');
  if (!(await ctx.store.answerBuddyRequest(fromId, toId, true, ctx.now()))) {
    throw new ApiError(404, ErrorCode.INVALID_USER_ID, 'No such buddy request');
  }
  return { status: ErrorCode.SUCCESS_CODE };
}

export async function buddies(ctx: ServerContext, _request: FastifyRequest, caller: Caller) {
  const list = await ctx.store.listBuddies(caller.account.id);
  return { status: ErrorCode.SUCCESS_CODE, result: [{ friends: list.map((b) => buddyEntry(ctx, b)) }] };
}

export async function socialFriends(ctx: ServerContext, _request: FastifyRequest, caller: Caller) {
  const list = await ctx.store.listSocialFriends(caller.account.id, 'F');
  return { status: ErrorCode.SUCCESS_CODE, result: [{ friends: list.map((f) => socialFriendEntry(ctx, f)) }] };
}

export async function sendAudio(ctx: ServerContext, request: FastifyRequest, caller: Caller) {
  const form = await readForm(request, 'sound_content');
  const sessionId = form.required('session_id', 128, ErrorCode.INVALID_SESSION_ID);
  if (!sessionIdMatches(caller.session, sessionId)) {
    throw new ApiError(401, ErrorCode.INVALID_SESSION_ID, '"session_id" is not the session of this token');
  }
  if (form.file === null) throw badRequest('the file part "sound_content" is missing');
  const wav = checkWav(form.file.data);
  if (!wav.ok) throw new ApiError(415, ErrorCode.INTERNAL_ERROR, `Not a 16-bit PCM WAV file: ${wav.reason}`);
  const name = await storeRecording(ctx, caller.account.id, form.file.data);
  return { status: ErrorCode.SUCCESS_CODE, filename: audioUrl(ctx, name) };
}
