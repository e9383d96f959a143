// The answer bodies of the backend, built in one place. The game reads every value as a string, so
// every scalar here is a JSON string; the member names are the ones the game looks up.
import type { ServerContext } from '../context.js';
import { progressText, remainingWeekDays, weekStart, xpStanding } from '../rules/progress.js';
import type { Account } from '../store/Store.js';

export const SPIN_GATE_KIND = 'spin';

export function avatarUrl(ctx: ServerContext, account: Account): string {
  return `${ctx.publicUrl()}/api/avatars/${account.avatarKey}.png`;
}

export function audioUrl(ctx: ServerContext, name: string): string {
  return `${ctx.publicUrl()}/api/audio/${name}.wav`;
}

/** Seconds until the spin wheel may be turned again; "0" when it is free. */
export async function pendingTime(ctx: ServerContext, account: Account): Promise<string> {
  const last = await ctx.store.lastClaim(account.id, SPIN_GATE_KIND);
  if (last === null) return '0';
  const left = last + ctx.settings.spinWaitSeconds * 1000 - ctx.now();
  return String(Math.max(0, Math.ceil(left / 1000)));
}

/** The weekly missions: how far the player got this week. */
async function missions(ctx: ServerContext, account: Account): Promise<{ title: string; value: string }[]> {
  const wins = await ctx.store.weeklyWins(account.id, weekStart(ctx.now()));
  return [
    { title: 'Wins against the computer this week:', value: String(wins.ai) },
    { title: 'Online wins this week:', value: String(wins.online) },
  ];
}

function results(account: Account) {
  return {
    ai_game_result: { win: String(account.aiWins), lost: String(account.aiLosses) },
    online_game_result: { win: String(account.onlineWins), lost: String(account.onlineLosses) },
  };
}

function loginType(account: Account): string {
  return { email: 'E', guest: 'G', social: 'F' }[account.kind];
}

/** The profile part shared by the account record and the coin and phone answers. */
async function profile(ctx: ServerContext, account: Account) {
  const xp = xpStanding(account.xpPoints);
  return {
    user_image: avatarUrl(ctx, account),
    coins: String(account.coins),
    xp_level: String(xp.level),
    xp_value: progressText(xp.progress),
    xp_points: String(account.xpPoints),
    pending_time: await pendingTime(ctx, account),
    mobile_no: account.mobileNo,
  };
}

/** Answer of sign-up, login, guest login and social connect: the new session and the record. */
export async function accountAnswer(ctx: ServerContext, account: Account, token: string, sessionId: string) {
  return {
    status: '1',
    token,
    result: [
      {
        id: String(account.id),
        email: account.email ?? '',
        name: account.name,
        first_name: account.firstName,
        last_name: account.lastName,
        role: 'user',
        login_type: loginType(account),
        user_profile: await profile(ctx, account),
        user_session: { session_id: sessionId },
        ...results(account),
        mission_details: await missions(ctx, account),
      },
    ],
  };
}

/** Answer of GET_USER_STATS. */
export async function statsAnswer(ctx: ServerContext, account: Account) {
  const userProfile = await profile(ctx, account);
  return {
    status: '1',
    result: [
      {
        id: String(account.id),
        name: account.name,
        coins: userProfile.coins,
        xp_level: userProfile.xp_level,
        xp_progress: userProfile.xp_value,
        pending_time: userProfile.pending_time,
        ...results(account),
        user_profile: userProfile,
      },
    ],
  };
}

/** Answer of the coin and phone calls: "result" → "user" → [ record ]. */
export async function userAnswer(ctx: ServerContext, account: Account) {
  return {
    status: '1',
    result: { user: [{ id: String(account.id), name: account.name, user_profile: await profile(ctx, account) }] },
  };
}

export function buddyEntry(ctx: ServerContext, buddy: Account) {
  return {
    friend_id: String(buddy.id),
    first_name: buddy.firstName,
    name: buddy.name,
    xp_level: String(xpStanding(buddy.xpPoints).level),
    user_image: avatarUrl(ctx, buddy),
  };
}

export function socialFriendEntry(ctx: ServerContext, friend: Account) {
  return {
    name: friend.name,
    friend_profile: [
      { user_id: String(friend.id), xp_level: String(xpStanding(friend.xpPoints).level), user_image: avatarUrl(ctx, friend) },
    ],
  };
}

export async function leaderboardAnswer(ctx: ServerContext) {
  const now = ctx.now();
  const rows = await ctx.store.weeklyLeaderboard(weekStart(now), 10);
  return {
    status: '1',
    rem_week_days: String(remainingWeekDays(now)),
    result: rows.map((row, index) => ({
      rank: String(index + 1),
      user_id: String(row.account.id),
      user_full_name: row.account.name,
      user_image: avatarUrl(ctx, row.account),
      points: String(row.points),
    })),
  };
}
