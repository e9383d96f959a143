// The embedded store: one SQLite file in WAL mode. Writes run in IMMEDIATE transactions, which take
// the database's write lock at their start, so two processes sharing the file serialise their coin
// changes instead of overwriting each other.
import Database from 'better-sqlite3';
import { EMOJI_PURCHASE, EMOJI_SENT } from '../rules/chat.js';
import type {
  Account,
  DiceAudit,
  BuddyRequestResult,
  CoinChange,
  CoinChangeResult,
  CreateAccountResult,
  Gate,
  LeaderboardRow,
  MatchResult,
  MatchResultOutcome,
  NewAccount,
  NewSession,
  OpenMatchResult,
  PendingBuddyRequest,
  RefundScope,
  SeatSettlement,
  Session,
  SocialLinkResult,
  SocialType,
  Store,
  UploadAllowance,
  UploadResult,
} from './Store.js';
import { type AccountRow, RESULT_COLUMNS, toAccount } from './accountRows.js';

const SCHEMA_V1 = `
CREATE TABLE accounts (
  id            INTEGER PRIMARY KEY AUTOINCREMENT,
  kind          TEXT    NOT NULL CHECK (kind IN ('email', 'guest', 'social')),
  email         TEXT    UNIQUE,
  password_hash TEXT,
  name          TEXT    NOT NULL,
  first_name    TEXT    NOT NULL,
  last_name     TEXT    NOT NULL,
  avatar_key    TEXT    NOT NULL UNIQUE,
  coins         INTEGER NOT NULL CHECK (coins >= 0),
  xp_points     INTEGER NOT NULL DEFAULT 0,
  ai_wins       INTEGER NOT NULL DEFAULT 0,
  ai_losses     INTEGER NOT NULL DEFAULT 0,
  online_wins   INTEGER NOT NULL DEFAULT 0,
  online_losses INTEGER NOT NULL DEFAULT 0,
  mobile_no     TEXT    NOT NULL DEFAULT '',
  created_at    INTEGER NOT NULL
);
CREATE TABLE social_links (
  account_id  INTEGER NOT NULL REFERENCES accounts(id),
  social_type TEXT    NOT NULL,
  social_id   TEXT    NOT NULL,
  PRIMARY KEY (social_type, social_id),
  UNIQUE (account_id, social_type)
);
CREATE TABLE social_friends (
  account_id       INTEGER NOT NULL REFERENCES accounts(id),
  social_type      TEXT    NOT NULL,
  friend_social_id TEXT    NOT NULL,
  PRIMARY KEY (account_id, social_type, friend_social_id)
);
CREATE TABLE sessions (
  token_hash      TEXT    PRIMARY KEY,
  session_id_hash TEXT    NOT NULL UNIQUE,
  account_id      INTEGER NOT NULL REFERENCES accounts(id),
  device_id       TEXT    NOT NULL,
  device_type     TEXT    NOT NULL,
  created_at      INTEGER NOT NULL,
  expires_at      INTEGER NOT NULL
);
CREATE INDEX sessions_by_account ON sessions (account_id);
CREATE INDEX sessions_by_expiry ON sessions (expires_at);
CREATE TABLE coin_ledger (
  id            INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id    INTEGER NOT NULL REFERENCES accounts(id),
  delta         INTEGER NOT NULL,
  reason        TEXT    NOT NULL,
  balance_after INTEGER NOT NULL CHECK (balance_after >= 0),
  created_at    INTEGER NOT NULL
);
CREATE INDEX coin_ledger_by_account ON coin_ledger (account_id, id);
CREATE TABLE reward_claims (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  kind       TEXT    NOT NULL,
  claimed_at INTEGER NOT NULL
);
CREATE INDEX reward_claims_by_account ON reward_claims (account_id, kind, claimed_at);
CREATE TABLE xp_events (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  points     INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX xp_events_by_time ON xp_events (created_at, account_id);
CREATE TABLE match_results (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  mode       TEXT    NOT NULL CHECK (mode IN ('ai', 'online')),
  won        INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX match_results_by_account ON match_results (account_id, created_at);
CREATE TABLE buddy_requests (
  from_id    INTEGER NOT NULL REFERENCES accounts(id),
  to_id      INTEGER NOT NULL REFERENCES accounts(id),
  created_at INTEGER NOT NULL,
  PRIMARY KEY (from_id, to_id)
);
CREATE TABLE buddies (
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  buddy_id   INTEGER NOT NULL REFERENCES accounts(id),
  created_at INTEGER NOT NULL,
  PRIMARY KEY (account_id, buddy_id)
);
CREATE TABLE audio_uploads (
  name       TEXT    PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  bytes      INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE TABLE password_resets (
  token_hash TEXT    PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  expires_at INTEGER NOT NULL,
  used_at    INTEGER
);
CREATE TABLE outbox (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  recipient  TEXT    NOT NULL,
  subject    TEXT    NOT NULL,
  body       TEXT    NOT NULL,
  created_at INTEGER NOT NULL
);
`;

// Online matches hold their seats' entry fees from the start until they are settled (or refunded
// when the process that ran them stopped), so a fee is never lost and never paid out twice.
const ONLINE_MATCHES = `
CREATE TABLE online_matches (
  id         TEXT    PRIMARY KEY,
  entry_fee  INTEGER NOT NULL,
  started_at INTEGER NOT NULL,
  closed_at  INTEGER,
  outcome    TEXT    CHECK (outcome IN ('settled', 'refunded'))
);
CREATE INDEX online_matches_open ON online_matches (closed_at);
CREATE TABLE online_match_seats (
  match_id   TEXT    NOT NULL REFERENCES online_matches(id),
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  fee        INTEGER NOT NULL,
  PRIMARY KEY (match_id, account_id)
);
`;

// Receipts and reward tokens that have paid for a credit: a second presentation finds its row.
const REDEEMED_PROOFS = `
CREATE TABLE redeemed_proofs (
  kind        TEXT    NOT NULL CHECK (kind IN ('purchase', 'ad_reward')),
  proof_id    TEXT    NOT NULL,
  account_id  INTEGER NOT NULL REFERENCES accounts(id),
  detail      TEXT    NOT NULL,
  coins       INTEGER NOT NULL,
  issued_at   INTEGER NOT NULL,
  redeemed_at INTEGER NOT NULL,
  PRIMARY KEY (kind, proof_id)
);
`;

// The dice of each settled match: its commitment and revealed seed, the devices' contributions and
// every roll with its seat, so a disputed roll can be recomputed long after the match.
const MATCH_DICE = `
CREATE TABLE match_dice (
  match_id   TEXT    PRIMARY KEY REFERENCES online_matches(id),
  commitment TEXT    NOT NULL,
  seed       TEXT    NOT NULL
);
CREATE TABLE match_dice_entropy (
  match_id   TEXT    NOT NULL REFERENCES online_matches(id),
  turn_id    INTEGER NOT NULL,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  entropy    TEXT    NOT NULL,
  PRIMARY KEY (match_id, turn_id)
);
CREATE TABLE match_rolls (
  match_id   TEXT    NOT NULL REFERENCES online_matches(id),
  roll_index INTEGER NOT NULL,
  turn_id    INTEGER NOT NULL,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  value      INTEGER NOT NULL CHECK (value BETWEEN 1 AND 6),
  forced     INTEGER NOT NULL CHECK (forced IN (0, 1)),
  PRIMARY KEY (match_id, roll_index)
);
`;

// Uploads are counted per account for the rate and quota, and removed by age.
const UPLOAD_LIMITS = `
CREATE INDEX IF NOT EXISTS audio_uploads_by_account ON audio_uploads (account_id, created_at);
CREATE INDEX IF NOT EXISTS audio_uploads_by_age ON audio_uploads (created_at);
`;

/** Schema steps in order; the database's user_version counts those applied. */
const MIGRATIONS = [SCHEMA_V1, ONLINE_MATCHES, REDEEMED_PROOFS, MATCH_DICE, UPLOAD_LIMITS];

function isConstraint(err: unknown): err is { code: string; message: string } {
  return typeof err === 'object' && err !== null && String((err as { code?: unknown }).code).startsWith('SQLITE_CONSTRAINT');
}

export class SqliteStore implements Store {
  private readonly db: Database.Database;
  private readonly statements = new Map<string, Database.Statement>();

  /** Opens (and on first use creates) the database; throws when the file cannot serve as one. */
  constructor(file: string) {
    this.db = new Database(file, { timeout: 10_000 });
    try {
      this.db.pragma('journal_mode = WAL');
      this.db.pragma('synchronous = NORMAL');
      this.db.pragma('foreign_keys = ON');
      this.migrate();
    } catch (err) {
      this.db.close();
      throw err;
    }
  }

  /** A prepared statement, compiled once per text. */
  private sql(text: string): Database.Statement {
    let statement = this.statements.get(text);
    if (statement === undefined) {
      statement = this.db.prepare(text);
      this.statements.set(text, statement);
    }
    return statement;
  }

  /**
   * Runs `body` in an IMMEDIATE transaction: the write lock is taken at BEGIN, so the checks inside
   * see exactly the rows the writes change, even with another process on the same file.
   */
  private write<R>(body: () => R): R {
    this.sql('BEGIN IMMEDIATE').run();
    try {
      const result = body();
      this.sql('COMMIT').run();
      return result;
    } catch (err) {
      if (this.db.inTransaction) this.sql('ROLLBACK').run();
      throw err;
    }
  }

  private migrate(): void {
    this.write(() => {
      const version = this.db.pragma('user_version', { simple: true }) as number;
      if (version > MIGRATIONS.length) {
        throw new Error(`database schema version ${version} is newer than this server (${MIGRATIONS.length})`);
      }
      for (const step of MIGRATIONS.slice(version)) this.db.exec(step);
      this.db.pragma(`user_version = ${MIGRATIONS.length}`);
    });
  }

  private account(id: number): Account | null {
    const row = this.sql('SELECT * FROM accounts WHERE id = ?').get(id) as AccountRow | undefined;
    return row === undefined ? null : toAccount(row);
  }

  /** Claims of a gate inside its window; the gate allows a claim while this is below maxClaims. */
  private gateOpen(accountId: number, gate: Gate, now: number): boolean {
    const { count } = this.sql(
      'SELECT COUNT(*) AS count FROM reward_claims WHERE account_id = ? AND kind = ? AND claimed_at > ?',
    ).get(accountId, gate.kind, now - gate.windowMs) as { count: number };
    return count < gate.maxClaims;
  }

  private claim(accountId: number, kind: string, now: number): void {
    this.sql('INSERT INTO reward_claims (account_id, kind, claimed_at) VALUES (?, ?, ?)').run(accountId, kind, now);
  }

  /** Moves the balance and writes the ledger line; the caller holds the transaction. */
  private moveCoins(account: Account, delta: number, reason: string, now: number): CoinChangeResult {
    const balance = account.coins + delta;
    if (balance < 0) return { ok: false, refusal: 'insufficient' };
    if (!Number.isSafeInteger(balance)) return { ok: false, refusal: 'limit' };
    this.sql('UPDATE accounts SET coins = ? WHERE id = ?').run(balance, account.id);
    this.sql('INSERT INTO coin_ledger (account_id, delta, reason, balance_after, created_at) VALUES (?, ?, ?, ?, ?)').run(
      account.id,
      delta,
      reason,
      balance,
      now,
    );
    return { ok: true, balance };
  }

  async createAccount(input: NewAccount, now: number): Promise<CreateAccountResult> {
    try {
      return this.write((): CreateAccountResult => {
        const { lastInsertRowid } = this.sql(
          `INSERT INTO accounts (kind, email, password_hash, name, first_name, last_name, avatar_key, coins, created_at)
               VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?)`,
        ).run(input.kind, input.email, input.passwordHash, input.name, input.firstName, input.lastName, input.avatarKey, now);
        const id = Number(lastInsertRowid);
        if (input.social !== undefined) {
          this.sql('INSERT INTO social_links (account_id, social_type, social_id) VALUES (?, ?, ?)').run(
            id,
            input.social.type,
            input.social.id,
          );
          this.writeSocialFriends(id, input.social.type, input.social.friendIds);
        }
        this.moveCoins(this.account(id)!, input.startingCoins, 'starting_coins', now);
        return { ok: true, account: this.account(id)! };
      });
    } catch (err) {
      if (isConstraint(err)) {
        if (err.message.includes('accounts.email')) return { ok: false, conflict: 'email' };
        if (err.message.includes('social_links')) return { ok: false, conflict: 'social' };
      }
      throw err;
    }
  }

  async getAccount(id: number): Promise<Account | null> {
    return this.account(id);
  }

  async findAccountByEmail(email: string): Promise<Account | null> {
    const row = this.sql('SELECT * FROM accounts WHERE email = ?').get(email) as AccountRow | undefined;
    return row === undefined ? null : toAccount(row);
  }

  async findAccountBySocial(type: SocialType, socialId: string): Promise<Account | null> {
    const row = this.sql(
      `SELECT a.* FROM accounts a JOIN social_links s ON s.account_id = a.id
         WHERE s.social_type = ? AND s.social_id = ?`,
    ).get(type, socialId) as AccountRow | undefined;
    return row === undefined ? null : toAccount(row);
  }

  async linkSocial(accountId: number, type: SocialType, socialId: string): Promise<SocialLinkResult> {
    return this.write((): SocialLinkResult => {
      const owner = this.sql('SELECT account_id FROM social_links WHERE social_type = ? AND social_id = ?').get(
        type,
        socialId,
      ) as { account_id: number } | undefined;
      if (owner !== undefined) return owner.account_id === accountId ? 'linked' : 'taken';
      const own = this.sql('SELECT social_id FROM social_links WHERE account_id = ? AND social_type = ?').get(accountId, type);
      if (own !== undefined) return 'has-other';
      this.sql('INSERT INTO social_links (account_id, social_type, social_id) VALUES (?, ?, ?)').run(accountId, type, socialId);
      return 'linked';
    });
  }

  private writeSocialFriends(accountId: number, type: SocialType, friendIds: string[]): void {
    this.sql('DELETE FROM social_friends WHERE account_id = ? AND social_type = ?').run(accountId, type);
    const insert = this.sql('INSERT OR IGNORE INTO social_friends (account_id, social_type, friend_social_id) VALUES (?, ?, ?)');
    for (const id of friendIds) insert.run(accountId, type, id);
  }

  async setSocialFriends(accountId: number, type: SocialType, friendIds: string[]): Promise<void> {
    this.write(() => this.writeSocialFriends(accountId, type, friendIds));
  }

  async listSocialFriends(accountId: number, type: SocialType): Promise<Account[]> {
    const rows = this.sql(
      `SELECT a.* FROM social_friends f
         JOIN social_links s ON s.social_type = f.social_type AND s.social_id = f.friend_social_id
         JOIN accounts a ON a.id = s.account_id
         WHERE f.account_id = ? AND f.social_type = ? AND a.id <> f.account_id
         ORDER BY a.name, a.id`,
    ).all(accountId, type) as AccountRow[];
    return rows.map(toAccount);
  }

  async setPhone(accountId: number, mobileNo: string): Promise<void> {
    this.sql('UPDATE accounts SET mobile_no = ? WHERE id = ?').run(mobileNo, accountId);
  }

  async setPassword(accountId: number, passwordHash: string): Promise<void> {
    this.write(() => {
      this.sql('UPDATE accounts SET password_hash = ? WHERE id = ?').run(passwordHash, accountId);
      this.sql('DELETE FROM sessions WHERE account_id = ?').run(accountId);
    });
  }

  private insertSession(s: NewSession): void {
    this.sql(
      `INSERT INTO sessions (token_hash, session_id_hash, account_id, device_id, device_type, created_at, expires_at)
         VALUES (?, ?, ?, ?, ?, ?, ?)`,
    ).run(s.tokenHash, s.sessionIdHash, s.accountId, s.deviceId, s.deviceType, s.createdAt, s.expiresAt);
  }

  async createSession(session: NewSession): Promise<void> {
    this.insertSession(session);
  }

  async findSession(tokenHash: string, now: number): Promise<{ session: Session; account: Account } | null> {
    const row = this.sql(
      `SELECT s.token_hash, s.session_id_hash, s.account_id, s.expires_at, a.*
         FROM sessions s JOIN accounts a ON a.id = s.account_id
         WHERE s.token_hash = ? AND s.expires_at > ?`,
    ).get(tokenHash, now) as
      (AccountRow & { token_hash: string; session_id_hash: string; account_id: number; expires_at: number }) | undefined;
    if (row === undefined) return null;
    return {
      session: {
        tokenHash: row.token_hash,
        sessionIdHash: row.session_id_hash,
        accountId: row.account_id,
        expiresAt: row.expires_at,
      },
      account: toAccount(row),
    };
  }

  async endSession(tokenHash: string): Promise<void> {
    this.sql('DELETE FROM sessions WHERE token_hash = ?').run(tokenHash);
  }

  async replaceSession(oldTokenHash: string, session: NewSession): Promise<void> {
    this.write(() => {
      this.sql('DELETE FROM sessions WHERE token_hash = ?').run(oldTokenHash);
      this.insertSession(session);
    });
  }

  async deleteExpiredSessions(now: number): Promise<void> {
    this.sql('DELETE FROM sessions WHERE expires_at <= ?').run(now);
  }

  async changeCoins(accountId: number, change: CoinChange, now: number): Promise<CoinChangeResult> {
    return this.write((): CoinChangeResult => {
      const account = this.account(accountId);
      if (account === null) return { ok: false, refusal: 'no-account' };
      const { proof } = change;
      if (proof !== undefined && this.sql('SELECT 1 FROM redeemed_proofs WHERE kind = ? AND proof_id = ?').get(proof.kind, proof.id)) {
        return { ok: false, refusal: 'used' };
      }
      if (change.gate !== undefined && !this.gateOpen(accountId, change.gate, now)) return { ok: false, refusal: 'gated' };
      const moved = this.moveCoins(account, change.delta, change.reason, now);
      if (!moved.ok) return moved;
      if (change.gate !== undefined) this.claim(accountId, change.gate.kind, now);
      if (proof !== undefined) {
        this.sql(
          `INSERT INTO redeemed_proofs (kind, proof_id, account_id, detail, coins, issued_at, redeemed_at)
               VALUES (?, ?, ?, ?, ?, ?, ?)`,
        ).run(proof.kind, proof.id, accountId, proof.detail, change.delta, proof.issuedAt, now);
      }
      return moved;
    });
  }

  /** Counts a result and gives its reward when the gate allows; the caller holds the transaction. */
  private applyResult(account: Account, result: MatchResult, now: number): boolean {
    const column = RESULT_COLUMNS[result.mode][result.won ? 'won' : 'lost'];
    this.sql(`UPDATE accounts SET ${column} = ${column} + 1 WHERE id = ?`).run(account.id);
    this.sql('INSERT INTO match_results (account_id, mode, won, created_at) VALUES (?, ?, ?, ?)').run(
      account.id,
      result.mode,
      result.won ? 1 : 0,
      now,
    );
    const { reward } = result;
    const rewarded = reward.gate === undefined || this.gateOpen(account.id, reward.gate, now);
    if (rewarded) {
      if (reward.gate !== undefined) this.claim(account.id, reward.gate.kind, now);
      if (reward.xp > 0) {
        this.sql('UPDATE accounts SET xp_points = xp_points + ? WHERE id = ?').run(reward.xp, account.id);
        this.sql('INSERT INTO xp_events (account_id, points, created_at) VALUES (?, ?, ?)').run(account.id, reward.xp, now);
      }
      // A credit that would pass the balance limit is dropped; the result itself still counts.
      if (reward.coins !== 0) this.moveCoins(account, reward.coins, reward.reason, now);
    }
    return rewarded;
  }

  async recordMatch(accountId: number, result: MatchResult, now: number): Promise<MatchResultOutcome | null> {
    return this.write((): MatchResultOutcome | null => {
      const account = this.account(accountId);
      if (account === null) return null;
      const rewarded = this.applyResult(account, result, now);
      return { rewarded, balance: this.account(accountId)!.coins };
    });
  }

  async openMatch(matchId: string, entryFee: number, accountIds: number[], now: number): Promise<OpenMatchResult> {
    return this.write((): OpenMatchResult => {
      const accounts = accountIds.map((id) => this.account(id));
      const short = accountIds.filter((_id, i) => accounts[i] === null || accounts[i]!.coins < entryFee);
      if (short.length > 0) return { ok: false, short };
      this.sql('INSERT INTO online_matches (id, entry_fee, started_at) VALUES (?, ?, ?)').run(matchId, entryFee, now);
      const seat = this.sql('INSERT INTO online_match_seats (match_id, account_id, fee) VALUES (?, ?, ?)');
      const balances = new Map<number, number>();
      for (const account of accounts as Account[]) {
        seat.run(matchId, account.id, entryFee);
        // Cannot fall short: every balance was checked above, inside the same transaction.
        if (entryFee > 0) this.moveCoins(account, -entryFee, 'table_fee', now);
        balances.set(account.id, account.coins - entryFee);
      }
      return { ok: true, balances };
    });
  }

  /** Marks an open match closed; false when it is unknown or closed already. */
  private closeMatch(matchId: string, outcome: 'settled' | 'refunded', now: number): boolean {
    const { changes } = this.sql('UPDATE online_matches SET closed_at = ?, outcome = ? WHERE id = ? AND closed_at IS NULL').run(
      now,
      outcome,
      matchId,
    );
    return changes === 1;
  }

  async settleMatch(matchId: string, seats: SeatSettlement[], dice: DiceAudit, now: number): Promise<Map<number, number> | null> {
    return this.write((): Map<number, number> | null => {
      if (!this.closeMatch(matchId, 'settled', now)) return null;
      this.writeDice(matchId, dice);
      const balances = new Map<number, number>();
      for (const seat of seats) {
        const account = this.account(seat.accountId);
        if (account === null) continue;
        this.applyResult(
          account,
          { mode: 'online', won: seat.won, reward: { xp: seat.xp, coins: seat.coins, reason: 'match_win' } },
          now,
        );
        balances.set(seat.accountId, this.account(seat.accountId)!.coins);
      }
      return balances;
    });
  }

  /** Writes a match's dice; the caller holds the transaction. */
  private writeDice(matchId: string, dice: DiceAudit): void {
    this.sql('INSERT INTO match_dice (match_id, commitment, seed) VALUES (?, ?, ?)').run(matchId, dice.commitment, dice.seed);
    const entropy = this.sql('INSERT INTO match_dice_entropy (match_id, turn_id, account_id, entropy) VALUES (?, ?, ?, ?)');
    for (const c of dice.contributions) entropy.run(matchId, c.turnId, c.accountId, c.entropy);
    const roll = this.sql(
      'INSERT INTO match_rolls (match_id, roll_index, turn_id, account_id, value, forced) VALUES (?, ?, ?, ?, ?, ?)',
    );
    for (const r of dice.rolls) roll.run(matchId, r.index, r.turnId, r.accountId, r.value, r.forced ? 1 : 0);
  }

  async diceAudit(matchId: string): Promise<DiceAudit | null> {
    const head = this.sql('SELECT commitment, seed FROM match_dice WHERE match_id = ?').get(matchId) as
      | { commitment: string; seed: string }
      | undefined;
    if (head === undefined) return null;
    const contributions = this.sql(
      'SELECT turn_id, account_id, entropy FROM match_dice_entropy WHERE match_id = ? ORDER BY turn_id',
    ).all(matchId) as { turn_id: number; account_id: number; entropy: string }[];
    const rolls = this.sql(
      'SELECT roll_index, turn_id, account_id, value, forced FROM match_rolls WHERE match_id = ? ORDER BY roll_index',
    ).all(matchId) as { roll_index: number; turn_id: number; account_id: number; value: number; forced: number }[];
    return {
      commitment: head.commitment,
      seed: head.seed,
      contributions: contributions.map((c) => ({ turnId: c.turn_id, accountId: c.account_id, entropy: c.entropy })),
      rolls: rolls.map((r) => ({
        index: r.roll_index,
        turnId: r.turn_id,
        accountId: r.account_id,
        value: r.value,
        forced: r.forced === 1,
      })),
    };
  }

  async refundOpenMatches(now: number, scope: RefundScope = {}): Promise<number> {
    return this.write((): number => {
      const open = (
        this.sql('SELECT id FROM online_matches WHERE closed_at IS NULL AND started_at < ?').all(
          scope.startedBefore ?? Number.MAX_SAFE_INTEGER,
        ) as { id: string }[]
      ).filter(({ id }) => scope.running?.has(id) !== true);
      const seats = this.sql('SELECT account_id, fee FROM online_match_seats WHERE match_id = ?');
      for (const { id } of open) {
        for (const seat of seats.all(id) as { account_id: number; fee: number }[]) {
          const account = this.account(seat.account_id);
          if (account !== null && seat.fee > 0) this.moveCoins(account, seat.fee, 'table_refund', now);
        }
        this.closeMatch(id, 'refunded', now);
      }
      return open.length;
    });
  }

  async useEmojiPurchase(accountId: number, now: number): Promise<boolean> {
    return this.write(() => {
      const { bought } = this.sql('SELECT COUNT(*) AS bought FROM coin_ledger WHERE account_id = ? AND reason = ?').get(
        accountId,
        EMOJI_PURCHASE,
      ) as { bought: number };
      const { used } = this.sql('SELECT COUNT(*) AS used FROM reward_claims WHERE account_id = ? AND kind = ?').get(
        accountId,
        EMOJI_SENT,
      ) as { used: number };
      if (used >= bought) return false;
      this.claim(accountId, EMOJI_SENT, now);
      return true;
    });
  }

  async lastClaim(accountId: number, kind: string): Promise<number | null> {
    const row = this.sql('SELECT MAX(claimed_at) AS at FROM reward_claims WHERE account_id = ? AND kind = ?').get(
      accountId,
      kind,
    ) as { at: number | null };
    return row.at;
  }

  async weeklyLeaderboard(since: number, limit: number): Promise<LeaderboardRow[]> {
    const rows = this.sql(
      `SELECT a.*, w.points AS week_points FROM
           (SELECT account_id, SUM(points) AS points FROM xp_events WHERE created_at >= ? GROUP BY account_id) w
         JOIN accounts a ON a.id = w.account_id
         WHERE w.points > 0
         ORDER BY w.points DESC, a.id ASC
         LIMIT ?`,
    ).all(since, limit) as (AccountRow & { week_points: number })[];
    return rows.map((row) => ({ account: toAccount(row), points: row.week_points }));
  }

  async weeklyWins(accountId: number, since: number): Promise<{ ai: number; online: number }> {
    const row = this.sql(
      `SELECT COALESCE(SUM(mode = 'ai'), 0) AS ai, COALESCE(SUM(mode = 'online'), 0) AS online
         FROM match_results WHERE account_id = ? AND won = 1 AND created_at >= ?`,
    ).get(accountId, since) as { ai: number; online: number };
    return row;
  }

  async requestBuddy(fromId: number, toId: number, now: number): Promise<BuddyRequestResult> {
    return this.write((): BuddyRequestResult => {
      if (this.account(toId) === null) return 'no-account';
      if (this.sql('SELECT 1 FROM buddies WHERE account_id = ? AND buddy_id = ?').get(fromId, toId) !== undefined) {
        return 'already-buddies';
      }
      const { changes } = this.sql('INSERT OR IGNORE INTO buddy_requests (from_id, to_id, created_at) VALUES (?, ?, ?)').run(
        fromId,
        toId,
        now,
      );
      return changes === 1 ? 'requested' : 'already-requested';
    });
  }

  async pendingBuddyRequests(toId: number): Promise<PendingBuddyRequest[]> {
    const rows = this.sql(
      `SELECT r.rowid AS request_id, a.* FROM buddy_requests r JOIN accounts a ON a.id = r.from_id
         WHERE r.to_id = ? ORDER BY r.created_at, r.rowid`,
    ).all(toId) as (AccountRow & { request_id: number })[];
    return rows.map((row) => ({ id: row.request_id, from: toAccount(row), toId }));
  }

  async answerBuddyRequest(fromId: number, toId: number, accept: boolean, now: number): Promise<boolean> {
    return this.write((): boolean => {
      const { changes } = this.sql('DELETE FROM buddy_requests WHERE from_id = ? AND to_id = ?').run(fromId, toId);
      if (changes === 0) return false;
      if (accept) {
        const insert = this.sql('INSERT OR IGNORE INTO buddies (account_id, buddy_id, created_at) VALUES (?, ?, ?)');
        insert.run(fromId, toId, now);
        insert.run(toId, fromId, now);
        // A crossing request the other way is answered by the same acceptance.
        this.sql('DELETE FROM buddy_requests WHERE from_id = ? AND to_id = ?').run(toId, fromId);
      }
      return true;
    });
  }

  async listBuddies(accountId: number): Promise<Account[]> {
    const rows = this.sql(
      `SELECT a.* FROM buddies b JOIN accounts a ON a.id = b.buddy_id
         WHERE b.account_id = ? ORDER BY a.first_name, a.id`,
    ).all(accountId) as AccountRow[];
    return rows.map(toAccount);
  }

  async recordUpload(name: string, accountId: number, bytes: number, now: number, allowance: UploadAllowance): Promise<UploadResult> {
    return this.write((): UploadResult => {
      const recent = this.sql('SELECT COUNT(*) AS n FROM audio_uploads WHERE account_id = ? AND created_at > ?').get(
        accountId,
        now - allowance.windowMs,
      ) as { n: number };
      if (recent.n >= allowance.perWindow) return 'rate';
      const held = this.sql('SELECT COALESCE(SUM(bytes), 0) AS b FROM audio_uploads WHERE account_id = ? AND created_at >= ?').get(
        accountId,
        allowance.keptSince,
      ) as { b: number };
      if (held.b + bytes > allowance.quotaBytes) return 'quota';
      this.sql('INSERT INTO audio_uploads (name, account_id, bytes, created_at) VALUES (?, ?, ?, ?)').run(name, accountId, bytes, now);
      return 'recorded';
    });
  }

  async findUpload(name: string): Promise<{ accountId: number; createdAt: number } | null> {
    const row = this.sql('SELECT account_id, created_at FROM audio_uploads WHERE name = ?').get(name) as
      | { account_id: number; created_at: number }
      | undefined;
    return row === undefined ? null : { accountId: row.account_id, createdAt: row.created_at };
  }

  async uploadsBefore(before: number, limit: number): Promise<string[]> {
    const rows = this.sql('SELECT name FROM audio_uploads WHERE created_at < ? ORDER BY created_at LIMIT ?').all(before, limit) as {
      name: string;
    }[];
    return rows.map((r) => r.name);
  }

  async deleteUploads(names: string[]): Promise<void> {
    const remove = this.sql('DELETE FROM audio_uploads WHERE name = ?');
    this.write(() => {
      for (const name of names) remove.run(name);
    });
  }

  async createPasswordReset(tokenHash: string, accountId: number, expiresAt: number): Promise<void> {
    this.sql('INSERT INTO password_resets (token_hash, account_id, expires_at) VALUES (?, ?, ?)').run(
      tokenHash,
      accountId,
      expiresAt,
    );
  }

  async consumePasswordReset(tokenHash: string, now: number): Promise<number | null> {
    return this.write((): number | null => {
      const row = this.sql(
        'SELECT account_id FROM password_resets WHERE token_hash = ? AND used_at IS NULL AND expires_at > ?',
      ).get(tokenHash, now) as { account_id: number } | undefined;
      if (row === undefined) return null;
      this.sql('UPDATE password_resets SET used_at = ? WHERE token_hash = ?').run(now, tokenHash);
      return row.account_id;
    });
  }

  async queueMail(mail: { recipient: string; subject: string; body: string }, now: number): Promise<number> {
    const { lastInsertRowid } = this.sql('INSERT INTO outbox (recipient, subject, body, created_at) VALUES (?, ?, ?, ?)').run(
      mail.recipient,
      mail.subject,
      mail.body,
      now,
    );
    return Number(lastInsertRowid);
  }

  async close(): Promise<void> {
    if (this.db.open) this.db.close();
  }
}
