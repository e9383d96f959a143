// Accounts: sign-up, login, guest login, logout, password reset and connecting a social account.
import type { FastifyRequest } from 'fastify';
import { randomInt } from 'node:crypto';
import { burnPasswordCheck, hashPassword, verifyPassword } from '../auth/passwords.js';
import { digest, newHexName, newSecret } from '../auth/secrets.js';
import { checkSocialProof, SOCIAL_PROOF_FIELD } from '../auth/socialProof.js';
import type { ServerContext } from '../context.js';
import type { Account, SocialType } from '../store/Store.js';
import { ApiError, ErrorCode, FACEBOOK_ERROR_CODE, badRequest } from './errors.js';
import { type Form, readForm } from './forms.js';
import { accountAnswer } from './records.js';
import { type Caller, deviceOf, issueSession } from './sessions.js';

const RESET_LINK_HOURS = 1;
const MAX_FRIEND_IDS = 5000;
const SOCIAL_ID = /^[A-Za-z0-9_.-]{1,128}$/;

/** Lower-cased and trimmed; refuses what cannot be an address. */
function emailOf(form: Form): string {
  const email = form.credential('email', 254, ErrorCode.INVALID_EMAIL).trim().toLowerCase();
  if (!/^[^\s@]+@[^\s@]+$/.test(email)) throw badRequest('"email" is not an e-mail address', ErrorCode.INVALID_EMAIL);
  return email;
}

/** A display name: trimmed, control characters refused. */
function nameOf(text: string, field: string): string {
  const name = text.trim();
  // eslint-disable-next-line no-control-regex
  if (/[\u0000-\u001f\u007f]/.test(name)) throw badRequest(`"${field}" holds control characters`);
  return name;
}

function optionalName(form: Form, field: string, fallback: string): string {
  const text = form.optional(field, 64);
  return text === undefined ? fallback : nameOf(text, field);
}

async function openSession(ctx: ServerContext, account: Account, form: Form) {
  const issued = issueSession(ctx, account.id, deviceOf(form));
  await ctx.store.createSession(issued.record);
  return accountAnswer(ctx, account, issued.token, issued.sessionId);
}

interface SocialClaim {
  type: SocialType;
  id: string;
  proof: string;
  /** Undefined when the form carried no "friend_ids" (the list is then left as it was). */
  friendIds: string[] | undefined;
}

/**
 * The social id of a social form, accepted only with a valid proof from the game's social-login
 * layer: a bare "social_id" logs nobody in.
 */
function socialClaimOf(ctx: ServerContext, form: Form): SocialClaim {
  const type = form.required('social_type', 1, ErrorCode.INVALID_SOCIAL_USERID);
  if (type !== 'F' && type !== 'G') throw badRequest('"social_type" must be F or G', ErrorCode.INVALID_SOCIAL_USERID);
  const id = form.required('social_id', 128, ErrorCode.INVALID_SOCIAL_USERID);
  if (!SOCIAL_ID.test(id)) throw badRequest('"social_id" is malformed', ErrorCode.INVALID_SOCIAL_USERID);
  const proof = form.optional(SOCIAL_PROOF_FIELD, 200) ?? '';
  const { socialKey, socialProofMaxAgeSeconds } = ctx.settings;
  if (!checkSocialProof(socialKey, type, id, proof, ctx.now(), socialProofMaxAgeSeconds)) {
    throw new ApiError(401, ErrorCode.INVALID_SOCIAL_USERID, 'The social login could not be verified');
  }
  const list = form.optional('friend_ids', 64 * 1024);
  let friendIds: string[] | undefined;
  if (list !== undefined) {
    friendIds = list === '' ? [] : list.split(',');
    if (friendIds.length > MAX_FRIEND_IDS || !friendIds.every((f) => SOCIAL_ID.test(f))) {
      throw badRequest('"friend_ids" must be social ids separated by commas');
    }
  }
  return { type, id, proof, friendIds };
}

/**
 * Uses up the claim's proof, just before it opens a session or links an account. A social sign-up
 * that finds the account registered spends nothing, so the game's login that follows may carry the
 * same proof.
 */
async function spendProof(ctx: ServerContext, claim: SocialClaim): Promise<void> {
  if (!(await ctx.usedProofs.use(claim.proof))) {
    throw new ApiError(401, ErrorCode.INVALID_SOCIAL_USERID, 'This social login has been used already');
  }
}

const socialExists = (extra: Record<string, string> = {}) => ({
  status: ErrorCode.EMAIL_ALREADY_REGISTERED,
  status_code: FACEBOOK_ERROR_CODE,
  message: 'This social account is registered already',
  ...extra,
});

async function socialSignUp(ctx: ServerContext, form: Form) {
  const claim = socialClaimOf(ctx, form);
  if ((await ctx.store.findAccountBySocial(claim.type, claim.id)) !== null) return socialExists();
  const firstName = optionalName(form, 'first_name', '');
  const lastName = optionalName(form, 'last_name', '');
  const name = optionalName(form, 'name', '') || `${firstName}${lastName}`;
  if (name === '') throw badRequest('"name" is missing');
  const created = await ctx.store.createAccount(
    {
      kind: 'social',
      email: null,
      passwordHash: null,
      name,
      firstName: firstName || name,
      lastName,
      avatarKey: newHexName(),
      startingCoins: ctx.settings.startingCoins,
      social: { type: claim.type, id: claim.id, friendIds: claim.friendIds ?? [] },
    },
    ctx.now(),
  );
  if (!created.ok) return socialExists();
  ctx.log.info(`account ${created.account.id} signed up with a social login`);
  await spendProof(ctx, claim);
  return openSession(ctx, created.account, form);
}

async function emailSignUp(ctx: ServerContext, form: Form) {
  const email = emailOf(form);
  const password = form.credential('password', 1024, ErrorCode.INVALID_PASSWORD);
  const name = nameOf(form.required('name', 64), 'name');
  const firstName = optionalName(form, 'first_name', name) || name;
  const lastName = optionalName(form, 'last_name', '');
  const emailTaken = { status: ErrorCode.EMAIL_ALREADY_REGISTERED, message: 'This e-mail is registered already' };
  if ((await ctx.store.findAccountByEmail(email)) !== null) return emailTaken;
  const created = await ctx.store.createAccount(
    {
      kind: 'email',
      email,
      passwordHash: await hashPassword(password, ctx.settings.scryptCost),
      name,
      firstName,
      lastName,
      avatarKey: newHexName(),
      startingCoins: ctx.settings.startingCoins,
    },
    ctx.now(),
  );
  if (!created.ok) return emailTaken;
  ctx.log.info(`account ${created.account.id} signed up with an e-mail address`);
  return openSession(ctx, created.account, form);
}

export async function signUp(ctx: ServerContext, request: FastifyRequest) {
  const form = await readForm(request);
  return form.has('social_id') ? socialSignUp(ctx, form) : emailSignUp(ctx, form);
}

const wrongLogin = () => new ApiError(401, ErrorCode.INCORRECT_PASSWORD, 'Wrong e-mail or password');

export async function login(ctx: ServerContext, request: FastifyRequest) {
  const form = await readForm(request);
  if (form.has('social_id')) {
    const claim = socialClaimOf(ctx, form);
    const account = await ctx.store.findAccountBySocial(claim.type, claim.id);
    if (account === null) throw new ApiError(401, ErrorCode.INVALID_SOCIAL_USERID, 'No account has this social login');
    await spendProof(ctx, claim);
    if (claim.friendIds !== undefined) await ctx.store.setSocialFriends(account.id, claim.type, claim.friendIds);
    return openSession(ctx, account, form);
  }
  const email = emailOf(form);
  const password = form.credential('password', 1024, ErrorCode.INVALID_PASSWORD);
  const account = await ctx.store.findAccountByEmail(email);
  if (account === null || account.passwordHash === null) {
    await burnPasswordCheck(password, ctx.settings.scryptCost);
    throw wrongLogin();
  }
  if (!(await verifyPassword(password, account.passwordHash))) throw wrongLogin();
  return openSession(ctx, account, form);
}

/**
 * A new guest account per call. The game logs the guest in again with the record's e-mail and its
 * public name as the password, so the e-mail is the secret half: 128 random bits under a reserved
 * domain that no mail ever reaches.
 */
export async function guestLogin(ctx: ServerContext, request: FastifyRequest) {
  const form = await readForm(request);
  const name = `Guest${randomInt(100000, 1000000)}`;
  const created = await ctx.store.createAccount(
    {
      kind: 'guest',
      email: `guest.${newHexName()}@guests.quillop.invalid`,
      passwordHash: await hashPassword(name, ctx.settings.scryptCost),
      name,
      firstName: name,
      lastName: '',
      avatarKey: newHexName(),
      startingCoins: ctx.settings.startingCoins,
    },
    ctx.now(),
  );
  if (!created.ok) throw new Error('a generated guest address collided');
  ctx.log.info(`guest account ${created.account.id} created`);
  return openSession(ctx, created.account, form);
}

/**
 * Queues a reset link in the outbox when the address has an e-mail account. The answer is the same
 * either way, so it never tells whether an address is registered.
 */
export async function forgotPassword(ctx: ServerContext, request: FastifyRequest) {
  const form = await readForm(request);
  const email = emailOf(form);
  const account = await ctx.store.findAccountByEmail(email);
  if (account !== null && account.kind === 'email') {
    const token = newSecret();
    const now = ctx.now();
    await ctx.store.createPasswordReset(digest(token), account.id, now + RESET_LINK_HOURS * 3_600_000);
    const link = `${ctx.publicUrl()}/api/password/reset?token=${token}`;
    const id = await ctx.store.queueMail(
      {
        recipient: email,
        subject: 'Reset your Quillop password',
        body: `Open this link within ${RESET_LINK_HOURS} hour to choose a new password:\n${link}\n`,
      },
      now,
    );
    ctx.log.info(`password reset link for account ${account.id} queued as outbox message ${id}`);
  }
  return { status: ErrorCode.SUCCESS_CODE, message: 'If this address has an account, a reset link has been sent to it' };
}

const RESET_TOKEN = /^[A-Za-z0-9_-]{43}$/;

/** The page behind the reset link: a form that posts the token and the new password back. */
export function resetPasswordPage(token: unknown): string {
  const safe = typeof token === 'string' && RESET_TOKEN.test(token) ? token : '';
  return `<!doctype html>
<html><head><meta charset="utf-8"><title>Quillop password reset</title></head>
<body><h1>Choose a new password</h1>
<form method="post" action="reset">
<input type="hidden" name="token" value="${safe}">
<p><label>New password <input type="password" name="password" required></label></p>
<p><button type="submit">Set password</button></p>
</form></body></html>
`;
}

export async function resetPassword(ctx: ServerContext, request: FastifyRequest) {
  const form = await readForm(request);
  const token = form.required('token', 64);
  const password = form.credential('password', 1024, ErrorCode.INVALID_NEW_PASSWORD);
  const accountId = RESET_TOKEN.test(token) ? await ctx.store.consumePasswordReset(digest(token), ctx.now()) : null;
  if (accountId === null) throw new ApiError(400, ErrorCode.INTERNAL_ERROR, 'This reset link is not valid any more');
  await ctx.store.setPassword(accountId, await hashPassword(password, ctx.settings.scryptCost));
  ctx.sessionEnds.announce({ accountId });
  ctx.log.info(`account ${accountId} chose a new password`);
  return { status: ErrorCode.SUCCESS_CODE, message: 'Your password has been changed' };
}

/** Ends the caller's session: its token and session id no longer open anything, here or on the game server. */
export async function logout(ctx: ServerContext, _request: FastifyRequest, caller: Caller) {
  await ctx.store.endSession(caller.session.tokenHash);
  ctx.sessionEnds.announce({ tokenHash: caller.session.tokenHash });
  ctx.log.info(`account ${caller.account.id} logged out`);
  return { status: ErrorCode.SUCCESS_CODE, message: 'Logged out' };
}

/**
 * Ties a social account to the caller's account. The answer is a full account record, whose token
 * and session id the game stores; since only digests of the old ones are kept, the session is
 * replaced by a new one.
 */
export async function connectSocial(ctx: ServerContext, request: FastifyRequest, caller: Caller) {
  const form = await readForm(request);
  const claim = socialClaimOf(ctx, form);
  await spendProof(ctx, claim);
  const linked = await ctx.store.linkSocial(caller.account.id, claim.type, claim.id);
  if (linked === 'taken') {
    throw new ApiError(409, ErrorCode.INVALID_SOCIAL_USERID, 'This social account belongs to another player', {
      status_code: FACEBOOK_ERROR_CODE,
    });
  }
  if (linked === 'has-other') {
    throw new ApiError(409, ErrorCode.INVALID_SOCIAL_USERID, 'Another social account of this kind is connected already');
  }
  if (claim.friendIds !== undefined) await ctx.store.setSocialFriends(caller.account.id, claim.type, claim.friendIds);
  const issued = issueSession(ctx, caller.account.id, deviceOf(form));
  await ctx.store.replaceSession(caller.session.tokenHash, issued.record);
  return accountAnswer(ctx, caller.account, issued.token, issued.sessionId);
}
