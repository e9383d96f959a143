// The store on a PostgreSQL server, for a server of several processes (QUILLOP_DATABASE_URL). The
// same tables as the SQLite store; each method is one transaction at READ COMMITTED, and every check
// that allows a coin change reads the account row with SELECT ... FOR UPDATE first, so two processes
// changing one balance take turns on that row instead of overwriting each other. A settlement closes
// its match with an UPDATE ... WHERE closed_at IS NULL, which a second one, waiting on the row lock,
// finds done. The server creates and migrates the schema itself, one process at a time (an advisory
// lock), and the schema_version table counts the steps applied.
import pg from 'pg';
import { EMOJI_PURCHASE, EMOJI_SENT } from '../rules/chat.js';
import { Unavailable, postgresGone } from '../shared/unavailable.js';
import { type AccountRow, RESULT_COLUMNS, toAccount } from './accountRows.js';
import type {
  Account,
  BuddyRequestResult,
  CoinChange,
  CoinChangeResult,
  CreateAccountResult,
  DiceAudit,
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

// BIGINT (times in ms, coins, counts) comes back as a JavaScript number: every value fits in 2^53.
const INT8 = 20;
const types = {
  getTypeParser: ((oid: number, format?: string) =>
    oid === INT8 ? (text: string) => Number(text) : pg.types.getTypeParser(oid, format as 'text')) as typeof pg.types.getTypeParser,
};

const SCHEMA_V1 = `
CREATE TABLE accounts (
  id            BIGSERIAL PRIMARY KEY,
  kind          TEXT   NOT NULL CHECK (kind IN ('email', 'guest', 'social')),
  email         TEXT   UNIQUE,
  password_hash TEXT,
  name          TEXT   NOT NULL,
  first_name    TEXT   NOT NULL,
  last_name     TEXT   NOT NULL,
  avatar_key    TEXT   NOT NULL UNIQUE,
  coins         BIGINT NOT NULL CHECK (coins >= 0),
  xp_points     BIGINT NOT NULL DEFAULT 0,
  ai_wins       BIGINT NOT NULL DEFAULT 0,
  ai_losses     BIGINT NOT NULL DEFAULT 0,
  online_wins   BIGINT NOT NULL DEFAULT 0,
  online_losses BIGINT NOT NULL DEFAULT 0,
  mobile_no     TEXT   NOT NULL DEFAULT '',
  created_at    BIGINT NOT NULL
);
CREATE TABLE social_links (
  account_id  BIGINT NOT NULL REFERENCES accounts(id),
  social_type TEXT   NOT NULL,
  social_id   TEXT   NOT NULL,
  PRIMARY KEY (social_type, social_id),
  UNIQUE (account_id, social_type)
);
CREATE TABLE social_friends (
  account_id       BIGINT NOT NULL REFERENCES accounts(id),
  social_type      TEXT   NOT NULL,
  friend_social_id TEXT   NOT NULL,
  PRIMARY KEY (account_id, social_type, friend_social_id)
);
CREATE TABLE sessions (
  token_hash      TEXT   PRIMARY KEY,
  session_id_hash TEXT   NOT NULL UNIQUE,
  account_id      BIGINT NOT NULL REFERENCES accounts(id),
  device_id       TEXT   NOT NULL,
  device_type     TEXT   NOT NULL,
  created_at      BIGINT NOT NULL,
  expires_at      BIGINT NOT NULL
);
CREATE INDEX sessions_by_account ON sessions (account_id);
CREATE INDEX sessions_by_expiry ON sessions (expires_at);
CREATE TABLE coin_ledger (
  id            BIGSERIAL PRIMARY KEY,
  account_id    BIGINT NOT NULL REFERENCES accounts(id),
  delta         BIGINT NOT NULL,
  reason        TEXT   NOT NULL,
  balance_after BIGINT NOT NULL CHECK (balance_after >= 0),
  created_at    BIGINT NOT NULL
);
CREATE INDEX coin_ledger_by_account ON coin_ledger (account_id, id);
CREATE TABLE reward_claims (
  id         BIGSERIAL PRIMARY KEY,
  account_id BIGINT NOT NULL REFERENCES accounts(id),
  kind       TEXT   NOT NULL,
  claimed_at BIGINT NOT NULL
);
CREATE INDEX reward_claims_by_account ON reward_claims (account_id, kind, claimed_at);
CREATE TABLE xp_events (
  id         BIGSERIAL PRIMARY KEY,
  account_id BIGINT NOT NULL REFERENCES accounts(id),
  points     BIGINT NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE INDEX xp_events_by_time ON xp_events (created_at, account_id);
CREATE TABLE match_results (
  id         BIGSERIAL PRIMARY KEY,
  account_id BIGINT  NOT NULL REFERENCES accounts(id),
  mode       TEXT    NOT NULL CHECK (mode IN ('ai', 'online')),
  won        BOOLEAN NOT NULL,
  created_at BIGINT  NOT NULL
);
CREATE INDEX match_results_by_account ON match_results (account_id, created_at);
CREATE TABLE buddy_requests (
  id         BIGSERIAL,
  from_id    BIGINT NOT NULL REFERENCES accounts(id),
  to_id      BIGINT NOT NULL REFERENCES accounts(id),
  created_at BIGINT NOT NULL,
  PRIMARY KEY (from_id, to_id)
);
CREATE TABLE buddies (
  account_id BIGINT NOT NULL REFERENCES accounts(id),
  buddy_id   BIGINT NOT NULL REFERENCES accounts(id),
  created_at BIGINT NOT NULL,
  PRIMARY KEY (account_id, buddy_id)
);
CREATE TABLE audio_uploads (
  name       TEXT   PRIMARY KEY,
  account_id BIGINT NOT NULL REFERENCES accounts(id),
  bytes      BIGINT NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE INDEX audio_uploads_by_account ON audio_uploads (account_id, created_at);
CREATE INDEX audio_uploads_by_age ON audio_uploads (created_at);
CREATE TABLE password_resets (
  token_hash TEXT   PRIMARY KEY,
  account_id BIGINT NOT NULL REFERENCES accounts(id),
  expires_at BIGINT NOT NULL,
  used_at    BIGINT
);
CREATE TABLE outbox (
  id         BIGSERIAL PRIMARY KEY,
  recipient  TEXT   NOT NULL,
  subject    TEXT   NOT NULL,
  body       TEXT   NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE TABLE online_matches (
  id         TEXT   PRIMARY KEY,
  entry_fee  BIGINT NOT NULL,
  started_at BIGINT NOT NULL,
  closed_at  BIGINT,
  outcome    TEXT   CHECK (outcome IN ('settled', 'refunded'))
);
CREATE INDEX online_matches_open ON online_matches (closed_at);
CREATE TABLE online_match_seats (
  match_id   TEXT   NOT NULL REFERENCES online_matches(id),
  account_id BIGINT NOT NULL REFERENCES accounts(id),
  fee        BIGINT NOT NULL,
  PRIMARY KEY (match_id, account_id)
);
CREATE TABLE redeemed_proofs (
  kind        TEXT   NOT NULL CHECK (kind IN ('purchase', 'ad_reward')),
  proof_id    TEXT   NOT NULL,
  account_id  BIGINT NOT NULL REFERENCES accounts(id),
  detail      TEXT   NOT NULL,
  coins       BIGINT NOT NULL,
  issued_at   BIGINT NOT NULL,
  redeemed_at BIGINT NOT NULL,
  PRIMARY KEY (kind, proof_id)
);
CREATE TABLE match_dice (
  match_id   TEXT PRIMARY KEY REFERENCES online_matches(id),
  commitment TEXT NOT NULL,
  seed       TEXT NOT NULL
);
CREATE TABLE match_dice_entropy (
  match_id   TEXT   NOT NULL REFERENCES online_matches(id),
  turn_id    INT    NOT NULL,
  account_id BIGINT NOT NULL REFERENCES accounts(id),
  entropy    TEXT   NOT NULL,
  PRIMARY KEY (match_id, turn_id)
);
CREATE TABLE match_rolls (
  match_id   TEXT    NOT NULL REFERENCES online_matches(id),
  roll_index INT     NOT NULL,
  turn_id    INT     NOT NULL,
  account_id BIGINT  NOT NULL REFERENCES accounts(id),
  value      INT     NOT NULL CHECK (value BETWEEN 1 AND 6),
  forced     BOOLEAN NOT NULL,
  PRIMARY KEY (match_id, roll_index)
);
`;

/** Schema steps in order; schema_version holds how many are applied. */
const MIGRATIONS = [SCHEMA_V1];

/** Any fixed number: the processes of one deployment take turns at migrating under it. */
const MIGRATION_LOCK = 0x5175696c;

type Client = pg.PoolClient;

/** Where a URL points, without its credentials: for messages. */
export function databaseName(url: string): string {
  try {
    const u = new URL(url);
    return `${u.hostname}:${u.port || '5432'}${u.pathname}`;
  } catch {
    return '(a malformed URL)';
  }
}

export class PgStore implements Store {
  private constructor(private readonly pool: pg.Pool) {}

  /** Connects, creates or migrates the schema, and gives the store; throws when the server cannot be reached or used. */
  static async open(url: string, options: { poolSize?: number } = {}): Promise<PgStore> {
    const pool = new pg.Pool({ connectionString: url, max: options.poolSize ?? 10, types, connectionTimeoutMillis: 5000 });
    // An idle connection that the server drops (a restart) is replaced on next use; here it only must not crash the process.
    pool.on('error', () => undefined);
    const store = new PgStore(pool);
    try {
      await store.migrate();
    } catch (err) {
      await pool.end();
      throw err;
    }
    return store;
  }

  private async tx<R>(body: (c: Client) => Promise<R>): Promise<R> {
    let client: Client;
    try {
      client = await this.pool.connect();
    } catch (err) {
      throw postgresGone(err) ? new Unavailable('PostgreSQL', err) : err;
    }
    let broken = false;
    try {
      await client.query('BEGIN');
      const result = await body(client);
      await client.query('COMMIT');
      return result;
    } catch (err) {
      // A connection lost mid-transaction commits nothing: the server rolls it back.
      broken = postgresGone(err);
      if (!broken) await client.query('ROLLBACK').catch(() => undefined);
      throw broken ? new Unavailable('PostgreSQL', err) : err;
    } finally {
      client.release(broken);
    }
  }

  private async rows<T>(text: string, values: unknown[] = [], c: Client | pg.Pool = this.pool): Promise<T[]> {
    try {
      return (await c.query(text, values)).rows as T[];
    } catch (err) {
      throw postgresGone(err) && c === this.pool ? new Unavailable('PostgreSQL', err) : err;
    }
  }

  private async row<T>(text: string, values: unknown[] = [], c: Client | pg.Pool = this.pool): Promise<T | undefined> {
    return (await this.rows<T>(text, values, c))[0];
  }

  private async migrate(): Promise<void> {
    await this.tx(async (c) => {
      await c.query('SELECT pg_advisory_xact_lock($1)', [MIGRATION_LOCK]);
      await c.query('CREATE TABLE IF NOT EXISTS schema_version (version INT NOT NULL)');
      const current = (await this.row<{ version: number }>('SELECT version FROM schema_version', [], c))?.version;
      if (current === undefined) await c.query('INSERT INTO schema_version (version) VALUES (0)');
      const version = current ?? 0;
      if (version > MIGRATIONS.length) {
        throw new Error(`database schema version ${version} is newer than this server (${MIGRATIONS.length})`);
      }
      for (const step of MIGRATIONS.slice(version)) await c.query(step);
      await c.query('UPDATE schema_version SET version = $1', [MIGRATIONS.length]);
    });
  }

  private async account(id: number, c: Client | pg.Pool = this.pool, lock = false): Promise<Account | null> {
    const row = await this.row<AccountRow>(`SELECT * FROM accounts WHERE id = $1${lock ? ' FOR UPDATE' : ''}`, [id], c);
    return row === undefined ? null : toAccount(row);
  }

  private async gateOpen(c: Client, accountId: number, gate: Gate, now: number): Promise<boolean> {
    const { count } = (await this.row<{ count: number }>(
      'SELECT COUNT(*) AS count FROM reward_claims WHERE account_id = $1 AND kind = $2 AND claimed_at > $3',
      [accountId, gate.kind, now - gate.windowMs],
      c,
    ))!;
    return count < gate.maxClaims;
  }

  private async claim(c: Client, accountId: number, kind: string, now: number): Promise<void> {
    await c.query('INSERT INTO reward_claims (account_id, kind, claimed_at) VALUES ($1, $2, $3)', [accountId, kind, now]);
  }

  /** Moves the balance of a row the transaction has locked, and writes the ledger line. */
  private async moveCoins(c: Client, account: Account, delta: number, reason: string, now: number): Promise<CoinChangeResult> {
    const balance = account.coins + delta;
    if (balance < 0) return { ok: false, refusal: 'insufficient' };
    if (!Number.isSafeInteger(balance)) return { ok: false, refusal: 'limit' };
    await c.query('UPDATE accounts SET coins = $1 WHERE id = $2', [balance, account.id]);
    await c.query('INSERT INTO coin_ledger (account_id, delta, reason, balance_after, created_at) VALUES ($1, $2, $3, $4, $5)', [
      account.id,
      delta,
      reason,
      balance,
      now,
    ]);
    account.coins = balance;
    return { ok: true, balance };
  }

  async createAccount(input: NewAccount, now: number): Promise<CreateAccountResult> {
    try {
      return await this.tx(async (c): Promise<CreateAccountResult> => {
        const { id } = (await this.row<{ id: number }>(
          `INSERT INTO accounts (kind, email, password_hash, name, first_name, last_name, avatar_key, coins, created_at)
             VALUES ($1, $2, $3, $4, $5, $6, $7, 0, $8) RETURNING id`,
          [input.kind, input.email, input.passwordHash, input.name, input.firstName, input.lastName, input.avatarKey, now],
          c,
        ))!;
        if (input.social !== undefined) {
          await c.query('INSERT INTO social_links (account_id, social_type, social_id) VALUES ($1, $2, $3)', [
            id,
            input.social.type,
            input.social.id,
          ]);
          await this.writeSocialFriends(c, id, input.social.type, input.social.friendIds);
        }
        await this.moveCoins(c, (await this.account(id, c))!, input.startingCoins, 'starting_coins', now);
        return { ok: true, account: (await this.account(id, c))! };
      });
    } catch (err) {
      const { code, constraint } = err as { code?: string; constraint?: string };
      if (code === '23505' && constraint === 'accounts_email_key') return { ok: false, conflict: 'email' };
      if (code === '23505' && constraint?.startsWith('social_links')) return { ok: false, conflict: 'social' };
      throw err;
    }
  }

  getAccount(id: number): Promise<Account | null> {
    return this.account(id);
  }

  async findAccountByEmail(email: string): Promise<Account | null> {
    const row = await this.row<AccountRow>('SELECT * FROM accounts WHERE email = $1', [email]);
    return row === undefined ? null : toAccount(row);
  }

  async findAccountBySocial(type: SocialType, socialId: string): Promise<Account | null> {
    const row = await this.row<AccountRow>(
      `SELECT a.* FROM accounts a JOIN social_links s ON s.account_id = a.id WHERE s.social_type = $1 AND s.social_id = $2`,
      [type, socialId],
    );
    return row === undefined ? null : toAccount(row);
  }

  async linkSocial(accountId: number, type: SocialType, socialId: string): Promise<SocialLinkResult> {
    try {
      return await this.tx(async (c): Promise<SocialLinkResult> => {
        await this.account(accountId, c, true);
        const owner = await this.row<{ account_id: number }>(
          'SELECT account_id FROM social_links WHERE social_type = $1 AND social_id = $2',
          [type, socialId],
          c,
        );
        if (owner !== undefined) return owner.account_id === accountId ? 'linked' : 'taken';
        const own = await this.row('SELECT social_id FROM social_links WHERE account_id = $1 AND social_type = $2', [accountId, type], c);
        if (own !== undefined) return 'has-other';
        await c.query('INSERT INTO social_links (account_id, social_type, social_id) VALUES ($1, $2, $3)', [accountId, type, socialId]);
        return 'linked';
      });
    } catch (err) {
      // Another account linked the same id at the same moment.
      if ((err as { code?: string }).code === '23505') return 'taken';
      throw err;
    }
  }

  private async writeSocialFriends(c: Client, accountId: number, type: SocialType, friendIds: string[]): Promise<void> {
    await c.query('DELETE FROM social_friends WHERE account_id = $1 AND social_type = $2', [accountId, type]);
    if (friendIds.length === 0) return;
    await c.query(
      `INSERT INTO social_friends (account_id, social_type, friend_social_id)
         SELECT $1, $2, f FROM unnest($3::text[]) AS f ON CONFLICT DO NOTHING`,
      [accountId, type, friendIds],
    );
  }

  async setSocialFriends(accountId: number, type: SocialType, friendIds: string[]): Promise<void> {
    await this.tx((c) => this.writeSocialFriends(c, accountId, type, friendIds));
  }

  async listSocialFriends(accountId: number, type: SocialType): Promise<Account[]> {
    const rows = await this.rows<AccountRow>(
      `SELECT a.* FROM social_friends f
         JOIN social_links s ON s.social_type = f.social_type AND s.social_id = f.friend_social_id
         JOIN accounts a ON a.id = s.account_id
         WHERE f.account_id = $1 AND f.social_type = $2 AND a.id <> f.account_id
         ORDER BY a.name, a.id`,
      [accountId, type],
    );
    return rows.map(toAccount);
  }

  async setPhone(accountId: number, mobileNo: string): Promise<void> {
    await this.rows('UPDATE accounts SET mobile_no = $1 WHERE id = $2', [mobileNo, accountId]);
  }

  async setPassword(accountId: number, passwordHash: string): Promise<void> {
    await this.tx(async (c) => {
      await c.query('UPDATE accounts SET password_hash = $1 WHERE id = $2', [passwordHash, accountId]);
      await c.query('DELETE FROM sessions WHERE account_id = $1', [accountId]);
    });
  }

  private async insertSession(c: Client | pg.Pool, s: NewSession): Promise<void> {
    await this.rows(
      `INSERT INTO sessions (token_hash, session_id_hash, account_id, device_id, device_type, created_at, expires_at)
         VALUES ($1, $2, $3, $4, $5, $6, $7)`,
      [s.tokenHash, s.sessionIdHash, s.accountId, s.deviceId, s.deviceType, s.createdAt, s.expiresAt],
      c,
    );
  }

  createSession(session: NewSession): Promise<void> {
    return this.insertSession(this.pool, session);
  }

  async findSession(tokenHash: string, now: number): Promise<{ session: Session; account: Account } | null> {
    const row = await this.row<AccountRow & { token_hash: string; session_id_hash: string; account_id: number; expires_at: number }>(
      `SELECT s.token_hash, s.session_id_hash, s.account_id, s.expires_at, a.*
         FROM sessions s JOIN accounts a ON a.id = s.account_id
         WHERE s.token_hash = $1 AND s.expires_at > $2`,
      [tokenHash, now],
    );
    if (row === undefined) return null;
    return {
      session: { tokenHash: row.token_hash, sessionIdHash: row.session_id_hash, accountId: row.account_id, expiresAt: row.expires_at },
      account: toAccount(row),
    };
  }

  async endSession(tokenHash: string): Promise<void> {
    await this.rows('DELETE FROM sessions WHERE token_hash = $1', [tokenHash]);
  }

  async replaceSession(oldTokenHash: string, session: NewSession): Promise<void> {
    await this.tx(async (c) => {
      await c.query('DELETE FROM sessions WHERE token_hash = $1', [oldTokenHash]);
      await this.insertSession(c, session);
    });
  }

  async deleteExpiredSessions(now: number): Promise<void> {
    await this.rows('DELETE FROM sessions WHERE expires_at <= $1', [now]);
  }

  async changeCoins(accountId: number, change: CoinChange, now: number): Promise<CoinChangeResult> {
    try {
      return await this.tx(async (c): Promise<CoinChangeResult> => {
        const account = await this.account(accountId, c, true);
        if (account === null) return { ok: false, refusal: 'no-account' };
        const { proof } = change;
        if (proof !== undefined && (await this.row('SELECT 1 FROM redeemed_proofs WHERE kind = $1 AND proof_id = $2', [proof.kind, proof.id], c))) {
          return { ok: false, refusal: 'used' };
        }
        if (change.gate !== undefined && !(await this.gateOpen(c, accountId, change.gate, now))) return { ok: false, refusal: 'gated' };
        const moved = await this.moveCoins(c, account, change.delta, change.reason, now);
        if (!moved.ok) return moved;
        if (change.gate !== undefined) await this.claim(c, accountId, change.gate.kind, now);
        if (proof !== undefined) {
          await c.query(
            `INSERT INTO redeemed_proofs (kind, proof_id, account_id, detail, coins, issued_at, redeemed_at)
               VALUES ($1, $2, $3, $4, $5, $6, $7)`,
            [proof.kind, proof.id, accountId, proof.detail, change.delta, proof.issuedAt, now],
          );
        }
        return moved;
      });
    } catch (err) {
      // The same proof redeemed at the same moment under another account's lock: the second finds it used.
      if ((err as { code?: string; constraint?: string }).constraint === 'redeemed_proofs_pkey') return { ok: false, refusal: 'used' };
      throw err;
    }
  }

  /** Counts a result and gives its reward when the gate allows; the account row is locked by the caller. */
  private async applyResult(c: Client, account: Account, result: MatchResult, now: number): Promise<boolean> {
    const column = RESULT_COLUMNS[result.mode][result.won ? 'won' : 'lost'];
    await c.query(`UPDATE accounts SET ${column} = ${column} + 1 WHERE id = $1`, [account.id]);
    await c.query('INSERT INTO match_results (account_id, mode, won, created_at) VALUES ($1, $2, $3, $4)', [
      account.id,
      result.mode,
      result.won,
      now,
    ]);
    const { reward } = result;
    const rewarded = reward.gate === undefined || (await this.gateOpen(c, account.id, reward.gate, now));
    if (rewarded) {
      if (reward.gate !== undefined) await this.claim(c, account.id, reward.gate.kind, now);
      if (reward.xp > 0) {
        await c.query('UPDATE accounts SET xp_points = xp_points + $1 WHERE id = $2', [reward.xp, account.id]);
        await c.query('INSERT INTO xp_events (account_id, points, created_at) VALUES ($1, $2, $3)', [account.id, reward.xp, now]);
      }
      // A credit that would pass the balance limit is dropped; the result itself still counts.
      if (reward.coins !== 0) await this.moveCoins(c, account, reward.coins, reward.reason, now);
    }
    return rewarded;
  }

  async recordMatch(accountId: number, result: MatchResult, now: number): Promise<MatchResultOutcome | null> {
    return this.tx(async (c): Promise<MatchResultOutcome | null> => {
      const account = await this.account(accountId, c, true);
      if (account === null) return null;
      const rewarded = await this.applyResult(c, account, result, now);
      return { rewarded, balance: account.coins };
    });
  }

  /** Locks the accounts' rows in id order, so two transactions locking several never wait on each other in a circle. */
  private async lockAccounts(c: Client, ids: number[]): Promise<Map<number, Account>> {
    const rows = await this.rows<AccountRow>('SELECT * FROM accounts WHERE id = ANY($1::bigint[]) ORDER BY id FOR UPDATE', [ids], c);
    return new Map(rows.map((r) => [r.id, toAccount(r)]));
  }

  async openMatch(matchId: string, entryFee: number, accountIds: number[], now: number): Promise<OpenMatchResult> {
    return this.tx(async (c): Promise<OpenMatchResult> => {
      const accounts = await this.lockAccounts(c, accountIds);
      const short = accountIds.filter((id) => (accounts.get(id)?.coins ?? -1) < entryFee);
      if (short.length > 0) return { ok: false, short };
      await c.query('INSERT INTO online_matches (id, entry_fee, started_at) VALUES ($1, $2, $3)', [matchId, entryFee, now]);
      const balances = new Map<number, number>();
      for (const id of accountIds) {
        const account = accounts.get(id)!;
        await c.query('INSERT INTO online_match_seats (match_id, account_id, fee) VALUES ($1, $2, $3)', [matchId, id, entryFee]);
        // Cannot fall short: every balance was checked above, on rows this transaction holds.
        if (entryFee > 0) await this.moveCoins(c, account, -entryFee, 'table_fee', now);
        balances.set(id, account.coins);
      }
      return { ok: true, balances };
    });
  }

  /** Marks an open match closed; false when it is unknown or closed already (also by a transaction that just committed). */
  private async closeMatch(c: Client, matchId: string, outcome: 'settled' | 'refunded', now: number): Promise<boolean> {
    const { rowCount } = await c.query('UPDATE online_matches SET closed_at = $1, outcome = $2 WHERE id = $3 AND closed_at IS NULL', [
      now,
      outcome,
      matchId,
    ]);
    return rowCount === 1;
  }

  async settleMatch(matchId: string, seats: SeatSettlement[], dice: DiceAudit, now: number): Promise<Map<number, number> | null> {
    return this.tx(async (c): Promise<Map<number, number> | null> => {
      if (!(await this.closeMatch(c, matchId, 'settled', now))) return null;
      await this.writeDice(c, matchId, dice);
      const accounts = await this.lockAccounts(
        c,
        seats.map((s) => s.accountId),
      );
      const balances = new Map<number, number>();
      for (const seat of seats) {
        const account = accounts.get(seat.accountId);
        if (account === undefined) continue;
        await this.applyResult(
          c,
          account,
          { mode: 'online', won: seat.won, reward: { xp: seat.xp, coins: seat.coins, reason: 'match_win' } },
          now,
        );
        balances.set(seat.accountId, account.coins);
      }
      return balances;
    });
  }

  private async writeDice(c: Client, matchId: string, dice: DiceAudit): Promise<void> {
    await c.query('INSERT INTO match_dice (match_id, commitment, seed) VALUES ($1, $2, $3)', [matchId, dice.commitment, dice.seed]);
    for (const e of dice.contributions) {
      await c.query('INSERT INTO match_dice_entropy (match_id, turn_id, account_id, entropy) VALUES ($1, $2, $3, $4)', [
        matchId,
        e.turnId,
        e.accountId,
        e.entropy,
      ]);
    }
    if (dice.rolls.length === 0) return;
    // One statement for every roll: a long match has hundreds.
    await c.query(
      `INSERT INTO match_rolls (match_id, roll_index, turn_id, account_id, value, forced)
         SELECT $1, * FROM unnest($2::int[], $3::int[], $4::bigint[], $5::int[], $6::boolean[])`,
      [
        matchId,
        dice.rolls.map((r) => r.index),
        dice.rolls.map((r) => r.turnId),
        dice.rolls.map((r) => r.accountId),
        dice.rolls.map((r) => r.value),
        dice.rolls.map((r) => r.forced),
      ],
    );
  }

  async diceAudit(matchId: string): Promise<DiceAudit | null> {
    const head = await this.row<{ commitment: string; seed: string }>('SELECT commitment, seed FROM match_dice WHERE match_id = $1', [matchId]);
    if (head === undefined) return null;
    const contributions = await this.rows<{ turn_id: number; account_id: number; entropy: string }>(
      'SELECT turn_id, account_id, entropy FROM match_dice_entropy WHERE match_id = $1 ORDER BY turn_id',
      [matchId],
    );
    const rolls = await this.rows<{ roll_index: number; turn_id: number; account_id: number; value: number; forced: boolean }>(
      'SELECT roll_index, turn_id, account_id, value, forced FROM match_rolls WHERE match_id = $1 ORDER BY roll_index',
      [matchId],
    );
    return {
      commitment: head.commitment,
      seed: head.seed,
      contributions: contributions.map((e) => ({ turnId: e.turn_id, accountId: e.account_id, entropy: e.entropy })),
      rolls: rolls.map((r) => ({ index: r.roll_index, turnId: r.turn_id, accountId: r.account_id, value: r.value, forced: r.forced })),
    };
  }

  async refundOpenMatches(now: number, options: RefundScope = {}): Promise<number> {
    const open = await this.rows<{ id: string }>('SELECT id FROM online_matches WHERE closed_at IS NULL AND started_at < $1', [
      options.startedBefore ?? Number.MAX_SAFE_INTEGER,
    ]);
    let refunded = 0;
    for (const { id } of open) {
      if (options.running?.has(id) === true) continue;
      // Each match on its own: one that another process settles meanwhile is left alone.
      const done = await this.tx(async (c) => {
        if (!(await this.closeMatch(c, id, 'refunded', now))) return false;
        const seats = await this.rows<{ account_id: number; fee: number }>(
          'SELECT account_id, fee FROM online_match_seats WHERE match_id = $1',
          [id],
          c,
        );
        const accounts = await this.lockAccounts(
          c,
          seats.map((s) => s.account_id),
        );
        for (const seat of seats) {
          const account = accounts.get(seat.account_id);
          if (account !== undefined && seat.fee > 0) await this.moveCoins(c, account, seat.fee, 'table_refund', now);
        }
        return true;
      });
      if (done) refunded += 1;
    }
    return refunded;
  }

  async useEmojiPurchase(accountId: number, now: number): Promise<boolean> {
    return this.tx(async (c) => {
      // The account's row is locked, so two emojis sent at once use two purchases.
      if ((await this.account(accountId, c, true)) === null) return false;
      const counts = await this.row<{ bought: number; used: number }>(
        `SELECT (SELECT COUNT(*) FROM coin_ledger WHERE account_id = $1 AND reason = $2)::int AS bought,
                (SELECT COUNT(*) FROM reward_claims WHERE account_id = $1 AND kind = $3)::int AS used`,
        [accountId, EMOJI_PURCHASE, EMOJI_SENT],
        c,
      );
      if (counts === undefined || counts.used >= counts.bought) return false;
      await this.claim(c, accountId, EMOJI_SENT, now);
      return true;
    });
  }

  async lastClaim(accountId: number, kind: string): Promise<number | null> {
    const row = await this.row<{ at: number | null }>('SELECT MAX(claimed_at) AS at FROM reward_claims WHERE account_id = $1 AND kind = $2', [
      accountId,
      kind,
    ]);
    return row?.at ?? null;
  }

  async weeklyLeaderboard(since: number, limit: number): Promise<LeaderboardRow[]> {
    const rows = await this.rows<AccountRow & { week_points: number }>(
      `SELECT a.*, w.points AS week_points FROM
           (SELECT account_id, SUM(points)::bigint AS points FROM xp_events WHERE created_at >= $1 GROUP BY account_id) w
         JOIN accounts a ON a.id = w.account_id
         WHERE w.points > 0
         ORDER BY w.points DESC, a.id ASC
         LIMIT $2`,
      [since, limit],
    );
    return rows.map((row) => ({ account: toAccount(row), points: row.week_points }));
  }

  async weeklyWins(accountId: number, since: number): Promise<{ ai: number; online: number }> {
    return (await this.row<{ ai: number; online: number }>(
      `SELECT COUNT(*) FILTER (WHERE mode = 'ai') AS ai, COUNT(*) FILTER (WHERE mode = 'online') AS online
         FROM match_results WHERE account_id = $1 AND won AND created_at >= $2`,
      [accountId, since],
    ))!;
  }

  async requestBuddy(fromId: number, toId: number, now: number): Promise<BuddyRequestResult> {
    return this.tx(async (c): Promise<BuddyRequestResult> => {
      if ((await this.account(toId, c)) === null) return 'no-account';
      if ((await this.row('SELECT 1 FROM buddies WHERE account_id = $1 AND buddy_id = $2', [fromId, toId], c)) !== undefined) {
        return 'already-buddies';
      }
      const { rowCount } = await c.query(
        'INSERT INTO buddy_requests (from_id, to_id, created_at) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING',
        [fromId, toId, now],
      );
      return rowCount === 1 ? 'requested' : 'already-requested';
    });
  }

  async pendingBuddyRequests(toId: number): Promise<PendingBuddyRequest[]> {
    const rows = await this.rows<AccountRow & { request_id: number }>(
      `SELECT r.id AS request_id, a.* FROM buddy_requests r JOIN accounts a ON a.id = r.from_id
         WHERE r.to_id = $1 ORDER BY r.created_at, r.id`,
      [toId],
    );
    return rows.map((row) => ({ id: row.request_id, from: toAccount(row), toId }));
  }

  async answerBuddyRequest(fromId: number, toId: number, accept: boolean, now: number): Promise<boolean> {
    return this.tx(async (c): Promise<boolean> => {
      const { rowCount } = await c.query('DELETE FROM buddy_requests WHERE from_id = $1 AND to_id = $2', [fromId, toId]);
      if (rowCount === 0) return false;
      if (accept) {
        await c.query(
          'INSERT INTO buddies (account_id, buddy_id, created_at) VALUES ($1, $2, $3), ($2, $1, $3) ON CONFLICT DO NOTHING',
          [fromId, toId, now],
        );
        // A crossing request the other way is answered by the same acceptance.
        await c.query('DELETE FROM buddy_requests WHERE from_id = $1 AND to_id = $2', [toId, fromId]);
      }
      return true;
    });
  }

  async listBuddies(accountId: number): Promise<Account[]> {
    const rows = await this.rows<AccountRow>(
      'SELECT a.* FROM buddies b JOIN accounts a ON a.id = b.buddy_id WHERE b.account_id = $1 ORDER BY a.first_name, a.id',
      [accountId],
    );
    return rows.map(toAccount);
  }

  async recordUpload(name: string, accountId: number, bytes: number, now: number, allowance: UploadAllowance): Promise<UploadResult> {
    return this.tx(async (c): Promise<UploadResult> => {
      // The account's row serialises its uploads: two at once cannot both pass the rate or the quota.
      await this.account(accountId, c, true);
      const recent = (await this.row<{ n: number }>(
        'SELECT COUNT(*) AS n FROM audio_uploads WHERE account_id = $1 AND created_at > $2',
        [accountId, now - allowance.windowMs],
        c,
      ))!;
      if (recent.n >= allowance.perWindow) return 'rate';
      const held = (await this.row<{ b: number }>(
        'SELECT COALESCE(SUM(bytes), 0)::bigint AS b FROM audio_uploads WHERE account_id = $1 AND created_at >= $2',
        [accountId, allowance.keptSince],
        c,
      ))!;
      if (held.b + bytes > allowance.quotaBytes) return 'quota';
      await c.query('INSERT INTO audio_uploads (name, account_id, bytes, created_at) VALUES ($1, $2, $3, $4)', [name, accountId, bytes, now]);
      return 'recorded';
    });
  }

  async findUpload(name: string): Promise<{ accountId: number; createdAt: number } | null> {
    const row = await this.row<{ account_id: number; created_at: number }>('SELECT account_id, created_at FROM audio_uploads WHERE name = $1', [
      name,
    ]);
    return row === undefined ? null : { accountId: row.account_id, createdAt: row.created_at };
  }

  async uploadsBefore(before: number, limit: number): Promise<string[]> {
    const rows = await this.rows<{ name: string }>('SELECT name FROM audio_uploads WHERE created_at < $1 ORDER BY created_at LIMIT $2', [
      before,
      limit,
    ]);
    return rows.map((r) => r.name);
  }

  async deleteUploads(names: string[]): Promise<void> {
    await this.rows('DELETE FROM audio_uploads WHERE name = ANY($1::text[])', [names]);
  }

  async createPasswordReset(tokenHash: string, accountId: number, expiresAt: number): Promise<void> {
    await this.rows('INSERT INTO password_resets (token_hash, account_id, expires_at) VALUES ($1, $2, $3)', [
      tokenHash,
      accountId,
      expiresAt,
    ]);
  }

  async consumePasswordReset(tokenHash: string, now: number): Promise<number | null> {
    const row = await this.row<{ account_id: number }>(
      `UPDATE password_resets SET used_at = $2 WHERE token_hash = $1 AND used_at IS NULL AND expires_at > $2 RETURNING account_id`,
      [tokenHash, now],
    );
    return row?.account_id ?? null;
  }

  async queueMail(mail: { recipient: string; subject: string; body: string }, now: number): Promise<number> {
    const { id } = (await this.row<{ id: number }>(
      'INSERT INTO outbox (recipient, subject, body, created_at) VALUES ($1, $2, $3, $4) RETURNING id',
      [mail.recipient, mail.subject, mail.body, now],
    ))!;
    return id;
  }

  async close(): Promise<void> {
    await this.pool.end();
  }
}
