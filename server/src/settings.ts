// Every knob of the server comes from the environment; this module turns the environment into one
// checked Settings value or refuses with a single line that names the variable and says what it
// must hold. server/README.md lists the same variables with the same defaults.
import type { KeyObject } from 'node:crypto';
import { isIP } from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  DEVELOPMENT_ADS_KEY_NAME,
  DEVELOPMENT_STORE_KEY_NAME,
  developmentKeyPair,
  publicKeyFromRaw,
} from './auth/signedProofs.js';

export type LogLevel = 'error' | 'warn' | 'info' | 'debug';

export interface Settings {
  port: number;
  host: string;
  dataDir: string;
  dbFile: string;
  /** A PostgreSQL server instead of the SQLite file, for several processes; null = the file. Secret: never logged. */
  databaseUrl: string | null;
  /** Redis, which several game-server processes share their games, timers and limits through; null = this process alone. Secret. */
  redisUrl: string | null;
  /** Prefix of every key the server keeps in Redis, so deployments can share one. */
  redisPrefix: string;
  /** Base that answers build picture and recording URLs from; null = derived from host and port. */
  publicUrl: string | null;
  logLevel: LogLevel;
  /** The proxies in front whose X-Forwarded-For entry is believed: a number of hops, or their addresses. */
  trustProxy: number | string[];
  /** The development keys (social login, store, ads) may be used; loopback only. */
  developmentKeys: boolean;
  /** Seconds a request may take to arrive whole, and its headers. */
  requestTimeoutSeconds: number;
  headersTimeoutSeconds: number;
  /** Seconds a connection may carry nothing before it is closed (longer than a long poll). */
  idleTimeoutSeconds: number;
  /** Open connections at most (HTTP, long polls and WebSockets together). */
  maxConnections: number;
  /** Game-server sessions one address may open per minute. */
  socketHandshakesPerMinute: number;
  /** Seconds a game-server session may stay without signing in. */
  socketSignInSeconds: number;
  /** Game-server sessions not signed in, at most; and all of them. */
  maxAnonymousSockets: number;
  maxSockets: number;
  /** Recordings a player may upload per minute, and the MiB of them it may hold. */
  uploadsPerMinute: number;
  uploadQuotaMib: number;
  /** Hours a recording is kept before it is removed. */
  recordingHours: number;
  /** Downloads of recordings one client address may have running at once. */
  downloadsPerAddress: number;

  startingCoins: number;
  dailyBonusCoins: number;
  dailyBonusHours: number;
  spinPrizes: number[];
  spinWaitSeconds: number;
  aiWinCoins: number;
  aiRewardIntervalSeconds: number;
  adRewardCoins: number;
  adRewardsPerDay: number;
  freeCredits: boolean;
  /** The app store's public key: coin packs are credited for receipts it signed. */
  storePublicKey: KeyObject;
  /** The ads service's public key: rewarded videos are paid for reward tokens it signed. */
  adsPublicKey: KeyObject;
  receiptMaxAgeSeconds: number;
  rewardTokenMaxAgeSeconds: number;

  socialKey: string;
  socialProofMaxAgeSeconds: number;
  authRateLimit: number;
  authRateWindowSeconds: number;
  sessionDays: number;
  scryptCost: number;

  /** The board the game plays on: its squares and links, shared with the game. */
  boardFile: string;
  /** Seconds a public table waits for its seats to fill, counted from the latest join. */
  tablePendingSeconds: number;
  /** Seconds after a table filled before the server starts the match itself. */
  tableStartSeconds: number;
  maxEntryFee: number;
  /** Seconds a player of a running match may be without a connection before leaving it. */
  graceSeconds: number;
  /** Seconds without a roll, move or end of turn from the seat to play before it leaves the match. */
  turnIdleSeconds: number;
  socketEventsPerSecond: number;
  socketEventBurst: number;
  /** Unknown room codes a player may try per minute. */
  roomCodeAttempts: number;
  /** Seconds between the call signalling's pings; a connection that misses one is gone. */
  callHeartbeatSeconds: number;
  /** Tests only: the first rolls of every match take these values; empty in normal play. */
  testDice: number[];
}

/** The social-login key both sides use when nothing is configured. Accepted on loopback only. */
export const DEVELOPMENT_SOCIAL_KEY = 'quillop-local-development-social-key';

export class SettingsError extends Error {}

/** The package folder (server/), found from this file's place in src/ or dist/src/. */
export function packageRoot(): string {
  const here = path.dirname(fileURLToPath(import.meta.url));
  const parts = here.split(path.sep);
  const srcAt = parts.lastIndexOf('src');
  const root = parts.slice(0, srcAt).join(path.sep) || path.sep;
  return path.basename(root) === 'dist' ? path.dirname(root) : root;
}

export function isLoopbackHost(host: string): boolean {
  if (host === 'localhost') return true;
  if (isIP(host) === 4) return host.startsWith('127.');
  return host === '::1';
}

type Env = Record<string, string | undefined>;

class Reader {
  constructor(private readonly env: Env) {}

  raw(name: string): string | undefined {
    const value = this.env[name];
    return value === undefined || value.trim() === '' ? undefined : value.trim();
  }

  integer(name: string, fallback: number, min: number, max: number): number {
    const text = this.raw(name);
    if (text === undefined) return fallback;
    if (!/^-?\d+$/.test(text) || Number(text) < min || Number(text) > max) {
      throw new SettingsError(`${name} must be a whole number from ${min} to ${max} (got "${text}")`);
    }
    return Number(text);
  }

  flag(name: string, fallback: boolean): boolean {
    const text = this.raw(name);
    if (text === undefined) return fallback;
    if (/^(1|true|yes|on)$/i.test(text)) return true;
    if (/^(0|false|no|off)$/i.test(text)) return false;
    throw new SettingsError(`${name} must be 1 or 0 (got "${text}")`);
  }
}

const MAX_COINS = 1_000_000_000;

export function loadSettings(env: Env = process.env): Settings {
  const read = new Reader(env);

  const port = read.integer('QUILLOP_PORT', 4321, 0, 65535);
  const host = read.raw('QUILLOP_HOST') ?? '127.0.0.1';
  if (host !== 'localhost' && isIP(host) === 0) {
    throw new SettingsError(`QUILLOP_HOST must be an IP address or "localhost" (got "${host}")`);
  }

  const dataDir = path.resolve(read.raw('QUILLOP_SERVER_DATA') ?? path.join(packageRoot(), 'data'));
  const dbSetting = read.raw('QUILLOP_DB');
  const dbFile = dbSetting === undefined ? path.join(dataDir, 'quillop.sqlite') : path.resolve(dbSetting);
  const databaseUrl = engineUrl(read, 'QUILLOP_DATABASE_URL', ['postgres:', 'postgresql:'], 'postgres://USER:PASSWORD@HOST:PORT/DATABASE');
  const redisUrl = engineUrl(read, 'QUILLOP_REDIS_URL', ['redis:', 'rediss:'], 'redis://:PASSWORD@HOST:PORT');

  let publicUrl = read.raw('QUILLOP_PUBLIC_URL') ?? null;
  if (publicUrl !== null) {
    let parsed: URL;
    try {
      parsed = new URL(publicUrl);
    } catch {
      throw new SettingsError(`QUILLOP_PUBLIC_URL must be an absolute http or https URL (got "${publicUrl}")`);
    }
    if (parsed.protocol !== 'http:' && parsed.protocol !== 'https:') {
      throw new SettingsError(`QUILLOP_PUBLIC_URL must be an absolute http or https URL (got "${publicUrl}")`);
    }
    publicUrl = publicUrl.replace(/\/+$/, '');
  }

  const logLevel = (read.raw('QUILLOP_LOG_LEVEL') ?? 'info') as LogLevel;
  if (!['error', 'warn', 'info', 'debug'].includes(logLevel)) {
    throw new SettingsError(`QUILLOP_LOG_LEVEL must be error, warn, info or debug (got "${logLevel}")`);
  }

  const prizesText = read.raw('QUILLOP_SPIN_PRIZES') ?? '50,100,150,200,250,300,500,1000';
  const spinPrizes = prizesText.split(',').map((p) => p.trim());
  if (spinPrizes.length === 0 || !spinPrizes.every((p) => /^\d+$/.test(p) && Number(p) > 0 && Number(p) <= MAX_COINS)) {
    throw new SettingsError(
      `QUILLOP_SPIN_PRIZES must be a comma-separated list of positive whole coin amounts (got "${prizesText}")`,
    );
  }

  const developmentKeys = read.flag('QUILLOP_DEVELOPMENT_KEYS', false);
  const socialSetting = read.raw('QUILLOP_SOCIAL_KEY');
  if (socialSetting !== undefined && socialSetting.length < 16) {
    throw new SettingsError('QUILLOP_SOCIAL_KEY must be at least 16 characters long');
  }
  if (socialSetting === undefined) allowDevelopmentKey('QUILLOP_SOCIAL_KEY', 'a key of your own', developmentKeys, host);
  const socialKey = socialSetting ?? DEVELOPMENT_SOCIAL_KEY;

  const storePublicKey = servicePublicKey(read, 'QUILLOP_STORE_PUBLIC_KEY', DEVELOPMENT_STORE_KEY_NAME, developmentKeys, host);
  const adsPublicKey = servicePublicKey(read, 'QUILLOP_ADS_PUBLIC_KEY', DEVELOPMENT_ADS_KEY_NAME, developmentKeys, host);

  const requestTimeoutSeconds = read.integer('QUILLOP_REQUEST_TIMEOUT_SECONDS', 30, 1, 3600);
  const headersTimeoutSeconds = read.integer('QUILLOP_HEADERS_TIMEOUT_SECONDS', 10, 1, 3600);
  if (headersTimeoutSeconds > requestTimeoutSeconds) {
    throw new SettingsError('QUILLOP_HEADERS_TIMEOUT_SECONDS must not be more than QUILLOP_REQUEST_TIMEOUT_SECONDS');
  }

  return {
    port,
    host,
    dataDir,
    dbFile,
    databaseUrl,
    redisUrl,
    redisPrefix: redisPrefix(read),
    publicUrl,
    logLevel,
    trustProxy: trustedProxies(read),
    developmentKeys,
    requestTimeoutSeconds,
    headersTimeoutSeconds,
    // A long poll waits up to 25 s for something to send; a shorter idle time would cut it off.
    idleTimeoutSeconds: read.integer('QUILLOP_IDLE_TIMEOUT_SECONDS', 60, 30, 3600),
    maxConnections: read.integer('QUILLOP_MAX_CONNECTIONS', 10_000, 1, 1_000_000),
    socketHandshakesPerMinute: read.integer('QUILLOP_SOCKET_HANDSHAKES_PER_MINUTE', 60, 1, 1_000_000),
    socketSignInSeconds: read.integer('QUILLOP_SOCKET_SIGN_IN_SECONDS', 20, 1, 3600),
    maxAnonymousSockets: read.integer('QUILLOP_MAX_ANONYMOUS_SOCKETS', 1000, 1, 1_000_000),
    maxSockets: read.integer('QUILLOP_MAX_SOCKETS', 10_000, 1, 1_000_000),
    uploadsPerMinute: read.integer('QUILLOP_UPLOADS_PER_MINUTE', 10, 1, 10_000),
    uploadQuotaMib: read.integer('QUILLOP_UPLOAD_QUOTA_MIB', 20, 1, 1_000_000),
    recordingHours: read.integer('QUILLOP_RECORDING_HOURS', 24, 1, 24 * 365),
    downloadsPerAddress: read.integer('QUILLOP_DOWNLOADS_PER_ADDRESS', 8, 1, 10_000),

    startingCoins: read.integer('QUILLOP_STARTING_COINS', 2000, 0, MAX_COINS),
    dailyBonusCoins: read.integer('QUILLOP_DAILY_BONUS_COINS', 200, 1, MAX_COINS),
    dailyBonusHours: read.integer('QUILLOP_DAILY_BONUS_HOURS', 24, 1, 24 * 365),
    spinPrizes: spinPrizes.map(Number),
    spinWaitSeconds: read.integer('QUILLOP_SPIN_WAIT_SECONDS', 4 * 3600, 0, 365 * 86400),
    aiWinCoins: read.integer('QUILLOP_AI_WIN_COINS', 100, 0, MAX_COINS),
    aiRewardIntervalSeconds: read.integer('QUILLOP_AI_REWARD_INTERVAL_SECONDS', 300, 0, 365 * 86400),
    adRewardCoins: read.integer('QUILLOP_AD_REWARD_COINS', 100, 1, MAX_COINS),
    adRewardsPerDay: read.integer('QUILLOP_AD_REWARDS_PER_DAY', 5, 0, 1000),
    freeCredits: read.flag('QUILLOP_FREE_CREDITS', false),
    storePublicKey,
    adsPublicKey,
    receiptMaxAgeSeconds: read.integer('QUILLOP_RECEIPT_MAX_AGE_SECONDS', 86400, 1, 30 * 86400),
    rewardTokenMaxAgeSeconds: read.integer('QUILLOP_REWARD_TOKEN_MAX_AGE_SECONDS', 300, 1, 86400),

    socialKey,
    socialProofMaxAgeSeconds: read.integer('QUILLOP_SOCIAL_PROOF_MAX_AGE_SECONDS', 300, 1, 86400),
    authRateLimit: read.integer('QUILLOP_AUTH_RATE_LIMIT', 20, 1, 1_000_000_000),
    authRateWindowSeconds: read.integer('QUILLOP_AUTH_RATE_WINDOW_SECONDS', 60, 1, 86400),
    sessionDays: read.integer('QUILLOP_SESSION_DAYS', 30, 1, 3650),
    scryptCost: scryptCost(read),

    boardFile: path.resolve(read.raw('QUILLOP_BOARD_FILE') ?? path.join(packageRoot(), '..', 'resources', 'board.json')),
    tablePendingSeconds: read.integer('QUILLOP_TABLE_PENDING_SECONDS', 60, 1, 3600),
    tableStartSeconds: read.integer('QUILLOP_TABLE_START_SECONDS', 15, 1, 3600),
    maxEntryFee: read.integer('QUILLOP_MAX_ENTRY_FEE', 1_000_000, 0, MAX_COINS),
    graceSeconds: read.integer('QUILLOP_GRACE_SECONDS', 30, 0, 3600),
    turnIdleSeconds: read.integer('QUILLOP_TURN_IDLE_SECONDS', 120, 1, 86400),
    socketEventsPerSecond: read.integer('QUILLOP_SOCKET_EVENTS_PER_SECOND', 20, 1, 1_000_000),
    socketEventBurst: read.integer('QUILLOP_SOCKET_EVENT_BURST', 40, 1, 1_000_000),
    roomCodeAttempts: read.integer('QUILLOP_ROOM_CODE_ATTEMPTS', 10, 1, 1_000_000),
    callHeartbeatSeconds: read.integer('QUILLOP_CALL_HEARTBEAT_SECONDS', 5, 1, 3600),
    testDice: testDice(read),
  };
}

/**
 * The development keys are public, so whoever reaches a server that uses them can sign in as anyone
 * or mint coins: they are used only when asked for, and only on a loopback address (which a proxy on
 * the same machine can still expose, hence the explicit setting).
 */
function allowDevelopmentKey(name: string, what: string, developmentKeys: boolean, host: string): void {
  if (!developmentKeys) {
    throw new SettingsError(`${name} must be set to ${what} (or QUILLOP_DEVELOPMENT_KEYS=1 for the development keys on this machine)`);
  }
  if (!isLoopbackHost(host)) {
    throw new SettingsError(`${name} must be set to ${what} when QUILLOP_HOST (${host}) is not a loopback address`);
  }
}

/** A service's Ed25519 public key (64 hex digits), or the development key when that is allowed. */
function servicePublicKey(read: Reader, name: string, developmentName: string, developmentKeys: boolean, host: string): KeyObject {
  const text = read.raw(name);
  if (text === undefined) {
    allowDevelopmentKey(name, "the service's public key", developmentKeys, host);
    return developmentKeyPair(developmentName).publicKey;
  }
  if (!/^[0-9a-fA-F]{64}$/.test(text)) throw new SettingsError(`${name} must be an Ed25519 public key in 64 hex digits`);
  try {
    return publicKeyFromRaw(Buffer.from(text, 'hex'));
  } catch {
    throw new SettingsError(`${name} is not a valid Ed25519 public key`);
  }
}

/**
 * QUILLOP_TRUST_PROXY: how many proxies stand in front (the client address is then the entry of
 * X-Forwarded-For that the outermost one wrote), or their addresses (CIDR ranges allowed). Entries
 * further out were written by the client and are never believed.
 */
function trustedProxies(read: Reader): number | string[] {
  const text = read.raw('QUILLOP_TRUST_PROXY');
  if (text === undefined) return 0;
  if (/^\d+$/.test(text)) return read.integer('QUILLOP_TRUST_PROXY', 0, 0, 10);
  const addresses = text.split(',').map((a) => a.trim());
  const valid = (entry: string) => {
    const [address, prefix, extra] = entry.split('/');
    const family = isIP(address ?? '');
    if (family === 0 || extra !== undefined) return false;
    if (prefix === undefined) return true;
    return /^\d{1,3}$/.test(prefix) && Number(prefix) <= (family === 4 ? 32 : 128);
  };
  if (!addresses.every(valid)) {
    throw new SettingsError(
      `QUILLOP_TRUST_PROXY must be the number of proxies in front (0 to 10) or their addresses, comma-separated (got "${text}")`,
    );
  }
  return addresses;
}

/**
 * The URL of an engine the server connects to. It carries the password, so a refusal names the
 * setting and the shape it must have, never the value.
 */
function engineUrl(read: Reader, name: string, schemes: string[], shape: string): string | null {
  const text = read.raw(name);
  if (text === undefined) return null;
  let parsed: URL | null = null;
  try {
    parsed = new URL(text);
  } catch {
    parsed = null;
  }
  if (parsed === null || !schemes.includes(parsed.protocol) || parsed.hostname === '') {
    throw new SettingsError(`${name} must be a URL of the form ${shape}`);
  }
  return text;
}

function redisPrefix(read: Reader): string {
  const text = read.raw('QUILLOP_REDIS_PREFIX') ?? 'quillop:';
  if (!/^[A-Za-z0-9_.:-]{1,64}$/.test(text)) {
    throw new SettingsError(`QUILLOP_REDIS_PREFIX must be 1 to 64 of A-Z a-z 0-9 _ . : - (got "${text}")`);
  }
  return text;
}

/** Forced dice decide matches played for coins, so they need a second, explicit setting. */
function testDice(read: Reader): number[] {
  const text = read.raw('QUILLOP_TEST_DICE');
  if (text === undefined) return [];
  const values = text.split(',').map((v) => v.trim());
  if (!values.every((v) => /^[1-6]$/.test(v))) {
    throw new SettingsError(`QUILLOP_TEST_DICE must be a comma-separated list of die values 1 to 6 (got "${text}")`);
  }
  if (!read.flag('QUILLOP_ALLOW_TEST_DICE', false)) {
    throw new SettingsError(
      'QUILLOP_TEST_DICE forces the dice of every match and is for tests only; set QUILLOP_ALLOW_TEST_DICE=1 as well to use it',
    );
  }
  return values.map(Number);
}

function scryptCost(read: Reader): number {
  const cost = read.integer('QUILLOP_SCRYPT_COST', 16384, 1024, 1 << 17);
  if ((cost & (cost - 1)) !== 0) throw new SettingsError(`QUILLOP_SCRYPT_COST must be a power of two (got "${cost}")`);
  return cost;
}

/** The largest single coin change or prize a setting or a request may name. */
export { MAX_COINS };
