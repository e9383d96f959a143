// The one interface between the server's logic and its database. Every method is asynchronous so a
// networked database (PostgreSQL) can stand behind it as well as the embedded SQLite default; each
// method is one transaction, and every coin change happens inside one together with the checks
// that allow it.

export type AccountKind = 'email' | 'guest' | 'social';
export type SocialType = 'F' | 'G';

export interface Account {
  id: number;
  kind: AccountKind;
  email: string | null;
  passwordHash: string | null;
  name: string;
  firstName: string;
  lastName: string;
  /** Seed of the generated profile picture. */
  avatarKey: string;
  coins: number;
  xpPoints: number;
  aiWins: number;
  aiLosses: number;
  onlineWins: number;
  onlineLosses: number;
  /** Empty until the player registers a number. */
  mobileNo: string;
  createdAt: number;
}

export interface NewAccount {
  kind: AccountKind;
  email: string | null;
  passwordHash: string | null;
  name: string;
  firstName: string;
  lastName: string;
  avatarKey: string;
  startingCoins: number;
  social?: { type: SocialType; id: string; friendIds: string[] };
}

export type CreateAccountResult = { ok: true; account: Account } | { ok: false; conflict: 'email' | 'social' };

export interface NewSession {
  tokenHash: string;
  sessionIdHash: string;
  accountId: number;
  deviceId: string;
  deviceType: string;
  createdAt: number;
  expiresAt: number;
}

export interface Session {
  tokenHash: string;
  sessionIdHash: string;
  accountId: number;
  expiresAt: number;
}

/** "At most maxClaims claims of this kind in any trailing windowMs" for one account. */
export interface Gate {
  kind: string;
  windowMs: number;
  maxClaims: number;
}

/**
 * A signed proof that pays for a credit (an app-store receipt, a reward token of the ads service).
 * Each id is redeemed at most once, whoever presents it, together with the credit it pays for.
 */
export interface RedeemedProof {
  kind: 'purchase' | 'ad_reward';
  id: string;
  /** The product id or the ad placement. */
  detail: string;
  /** When the outside service issued it, in ms. */
  issuedAt: number;
}

export interface CoinChange {
  delta: number;
  /** Ledger reason, e.g. "spend", "daily_bonus", "table_fee". */
  reason: string;
  gate?: Gate;
  proof?: RedeemedProof;
}

/** "used": the change's proof was redeemed before. */
export type CoinRefusal = 'no-account' | 'insufficient' | 'gated' | 'limit' | 'used';
export type CoinChangeResult = { ok: true; balance: number } | { ok: false; refusal: CoinRefusal };

export interface MatchResult {
  mode: 'ai' | 'online';
  won: boolean;
  /** Experience and coins for the match, given only when the gate (if any) allows a claim. */
  reward: { xp: number; coins: number; reason: string; gate?: Gate };
}

export interface MatchResultOutcome {
  rewarded: boolean;
  balance: number;
}

export interface LeaderboardRow {
  account: Account;
  points: number;
}

export type BuddyRequestResult = 'requested' | 'already-requested' | 'already-buddies' | 'no-account';

export interface PendingBuddyRequest {
  /** Stable number of the request, for the game's list. */
  id: number;
  from: Account;
  toId: number;
}

/** One seat's share of a finished online match. */
export interface SeatSettlement {
  accountId: number;
  won: boolean;
  xp: number;
  /** Coins paid out of the pot to this seat (0 for most). */
  coins: number;
}

/**
 * The dice of an online match, kept so that any roll can be checked later: the commitment sent at
 * the start, the seed revealed at the end, the devices' contributions and every roll (forced ones
 * are rolls a test setting chose, not derived from the seed).
 */
export interface DiceAudit {
  commitment: string;
  seed: string;
  contributions: { turnId: number; accountId: number; entropy: string }[];
  rolls: { index: number; turnId: number; accountId: number; value: number; forced: boolean }[];
}

export interface UploadAllowance {
  /** Uploads an account may make in any trailing `windowMs`. */
  perWindow: number;
  windowMs: number;
  /** Bytes an account may hold in the uploads it made since `keptSince`. */
  quotaBytes: number;
  keptSince: number;
}

export type UploadResult = 'recorded' | 'rate' | 'quota';

/** Which open matches a refund may touch (by default every one). */
export interface RefundScope {
  startedBefore?: number;
  running?: ReadonlySet<string>;
}

export type OpenMatchResult = { ok: true; balances: Map<number, number> } | { ok: false; short: number[] };
export type SocialLinkResult = 'linked' | 'taken' | 'has-other';

export interface Store {
  createAccount(account: NewAccount, now: number): Promise<CreateAccountResult>;
  getAccount(id: number): Promise<Account | null>;
  findAccountByEmail(email: string): Promise<Account | null>;
  findAccountBySocial(type: SocialType, socialId: string): Promise<Account | null>;
  /** Ties a social id to an account that has none of that type. */
  linkSocial(accountId: number, type: SocialType, socialId: string): Promise<SocialLinkResult>;
  /** Replaces the account's list of social friends (their social ids). */
  setSocialFriends(accountId: number, type: SocialType, friendIds: string[]): Promise<void>;
  /** Accounts whose social id of that type is in the account's friend list. */
  listSocialFriends(accountId: number, type: SocialType): Promise<Account[]>;
  setPhone(accountId: number, mobileNo: string): Promise<void>;
  /** New password; every session of the account ends. */
  setPassword(accountId: number, passwordHash: string): Promise<void>;

  createSession(session: NewSession): Promise<void>;
  /** The live session with that token digest and its account. */
  findSession(tokenHash: string, now: number): Promise<{ session: Session; account: Account } | null>;
  /** Ends one session (a logout). */
  endSession(tokenHash: string): Promise<void>;
  /** Ends one session and opens another in its place, in one step. */
  replaceSession(oldTokenHash: string, session: NewSession): Promise<void>;
  deleteExpiredSessions(now: number): Promise<void>;

  changeCoins(accountId: number, change: CoinChange, now: number): Promise<CoinChangeResult>;
  recordMatch(accountId: number, result: MatchResult, now: number): Promise<MatchResultOutcome | null>;
  /**
   * Uses one of the account's emoji purchases (coin changes of the reason EMOJI_PURCHASE) not used
   * yet, marking it used with a claim of the kind EMOJI_SENT; false when every purchase was used.
   */
  useEmojiPurchase(accountId: number, now: number): Promise<boolean>;
  /** Time of the latest claim of that kind, or null. */
  lastClaim(accountId: number, kind: string): Promise<number | null>;
  weeklyLeaderboard(since: number, limit: number): Promise<LeaderboardRow[]>;
  weeklyWins(accountId: number, since: number): Promise<{ ai: number; online: number }>;

  /**
   * Takes the entry fee from every seat of an online match and opens it, all or nothing: when any
   * seat cannot pay, nothing is taken and the seats that fall short are named.
   */
  openMatch(matchId: string, entryFee: number, accountIds: number[], now: number): Promise<OpenMatchResult>;
  /**
   * Pays out and records the results and the dice of an open match in one step; null when the match
   * is unknown or already settled, so a second settlement changes nothing. Gives the balances afterwards.
   */
  settleMatch(matchId: string, seats: SeatSettlement[], dice: DiceAudit, now: number): Promise<Map<number, number> | null>;
  /** The dice of a settled match, rolls in order; null when none were recorded. */
  diceAudit(matchId: string): Promise<DiceAudit | null>;
  /**
   * Gives back the fees of the matches still open that no game server runs any more (the process that
   * ran them stopped): those started before `startedBefore` and not `running`; returns how many.
   */
  refundOpenMatches(now: number, options?: RefundScope): Promise<number>;

  requestBuddy(fromId: number, toId: number, now: number): Promise<BuddyRequestResult>;
  /** The requests waiting for that player's answer, oldest first. */
  pendingBuddyRequests(toId: number): Promise<PendingBuddyRequest[]>;
  /** Accepts or declines a pending request; false when there is none. */
  answerBuddyRequest(fromId: number, toId: number, accept: boolean, now: number): Promise<boolean>;
  listBuddies(accountId: number): Promise<Account[]>;

  /**
   * Records an upload within its account's allowance, checked in the same transaction: 'rate' when
   * the account made its allowed number of uploads in the window, 'quota' when the recordings it
   * still holds and this one would pass the quota.
   */
  recordUpload(name: string, accountId: number, bytes: number, now: number, allowance: UploadAllowance): Promise<UploadResult>;
  findUpload(name: string): Promise<{ accountId: number; createdAt: number } | null>;
  /** Names of the uploads made before `before`, oldest first, at most `limit`. */
  uploadsBefore(before: number, limit: number): Promise<string[]>;
  deleteUploads(names: string[]): Promise<void>;

  createPasswordReset(tokenHash: string, accountId: number, expiresAt: number): Promise<void>;
  /** Marks the reset used and returns its account, or null when unknown, used or expired. */
  consumePasswordReset(tokenHash: string, now: number): Promise<number | null>;
  queueMail(mail: { recipient: string; subject: string; body: string }, now: number): Promise<number>;

  close(): Promise<void>;
}
