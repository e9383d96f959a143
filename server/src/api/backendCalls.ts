// The seventeen backend calls as one plugin: each call of API_CALLS gets its route and exactly one
// handler, public or behind the session header, and the credential calls count against their
// address. Expired sessions are removed at start and then every hour.
import type { FastifyPluginAsync, FastifyRequest } from 'fastify';
import type { ServerContext } from '../context.js';
import { connectSocial, forgotPassword, guestLogin, login, logout, signUp } from './accountCalls.js';
import { API_CALLS, API_PREFIX, type ApiKey } from './calls.js';
import * as player from './playerCalls.js';
import { type Caller, authenticate } from './sessions.js';

type PublicCall = (ctx: ServerContext, request: FastifyRequest) => Promise<unknown>;
type SessionCall = (ctx: ServerContext, request: FastifyRequest, caller: Caller) => Promise<unknown>;

const publicCalls: Partial<Record<ApiKey, PublicCall>> = {
  SIGN_UP: signUp,
  LOGIN: login,
  GUEST_LOGIN: guestLogin,
  FORGOT_PASSWORD: forgotPassword,
};

const sessionCalls: Partial<Record<ApiKey, SessionCall>> = {
  UPDATE_BONUS: player.updateBonus,
  GET_USER_STATS: player.userStats,
  SAVE_AI_GAME: player.saveAiGame,
  CONNECT_FB: connectSocial,
  REQUEST_BUDDY: player.requestBuddy,
  ACCEPT_BUDDY: player.acceptBuddy,
  GET_BUDDY: player.buddies,
  GET_FB_FRIENDS: player.socialFriends,
  SEND_AUDIO: player.sendAudio,
  UPDATE_USER_COINS: player.updateUserCoins,
  UPDATE_PHONE: player.updatePhone,
  LEADERBOARD: (ctx) => player.leaderboard(ctx),
  LOGOUT: logout,
};

/** Calls that check or create credentials, counted per address. */
const rateLimitedCalls = new Set<ApiKey>(['SIGN_UP', 'LOGIN', 'GUEST_LOGIN', 'FORGOT_PASSWORD']);

const SESSION_PRUNING_MS = 3_600_000;

export const backendCalls: FastifyPluginAsync = async (app) => {
  const ctx = app.context;
  for (const key of Object.keys(API_CALLS) as ApiKey[]) {
    const call = API_CALLS[key];
    const publicCall = publicCalls[key];
    const sessionCall = sessionCalls[key];
    if ((sessionCall !== undefined) !== call.session || (publicCall !== undefined) === call.session) {
      throw new Error(`${key} needs exactly one handler of its kind`);
    }
    const rateLimited = rateLimitedCalls.has(key);
    app.route({
      method: call.method,
      url: `${API_PREFIX}${call.path}`,
      handler: async (request, reply) => {
        if (rateLimited) await app.limitCredentials(request, reply);
        if (sessionCall !== undefined) return sessionCall(ctx, request, await authenticate(ctx, request));
        return publicCall!(ctx, request);
      },
    });
  }

  await ctx.store.deleteExpiredSessions(ctx.now());
  const pruning = setInterval(() => {
    ctx.store.deleteExpiredSessions(ctx.now()).catch((err: Error) => ctx.log.error(`pruning sessions failed: ${err.message}`));
  }, SESSION_PRUNING_MS);
  pruning.unref();
  app.addHook('onClose', async () => clearInterval(pruning));
};
