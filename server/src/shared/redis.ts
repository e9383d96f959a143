// What several game-server processes share, in Redis (QUILLOP_REDIS_URL): the games and their
// indexes, a lock per game, the clocks, the rate limits, the used social proofs and call addresses,
// and the Socket.IO adapter that carries every room's events to the processes its players are
// connected to. No process owns a match: whichever process an event reaches handles it under the
// game's lock, and whichever process polls a clock first when it runs out handles that clock.
//
// Keys (all under QUILLOP_REDIS_PREFIX):
//   g:<game id>            the game, as JSON               lock:<game id>   the event holding it
//   gx:<game id>           what its indexes are made of
//   place:<user id>        the game the player sits in     code:<code>      the room with that code
//   open:<size>:<fee>      public tables still filling     matches          the games whose match runs
//   ch:<user id>           challenges waiting for them     chroom:<game id> players challenged into it
//   clocks                 key -> when it runs out         call:<address>   a call address used
//   limit:<name>:<key>     attempts in the window          proof:<digest>   a social proof used
//   socket.io#...          the adapter's channels
import { createAdapter } from '@socket.io/redis-adapter';
import { createHash, randomBytes, randomInt } from 'node:crypto';
import { Redis } from 'ioredis';
import type { AttemptLimit } from '../auth/rateLimit.js';
import type { UsedProofs } from '../auth/socialProof.js';
import type { Clocks, Fire } from '../game/clocks.js';
import {
  type Challenge,
  type Game,
  GameBusy,
  type GameStore,
  KeyedLocks,
  isOpenTable,
  LOCK_WAIT_MS,
  type Release,
} from '../game/state.js';
import type { Logger } from '../log.js';
import { Unavailable, redisGone } from './unavailable.js';

/** Where a Redis URL points, without its password: for messages. */
export function redisName(url: string): string {
  try {
    const u = new URL(url);
    return `${u.hostname}:${u.port || '6379'}${u.pathname === '/' ? '' : u.pathname}`;
  } catch {
    return '(a malformed URL)';
  }
}

/** Redis errors that mean it is gone become Unavailable; others stay what they are. */
async function guarded<T>(work: Promise<T>): Promise<T> {
  try {
    return await work;
  } catch (err) {
    throw redisGone(err) ? new Unavailable('Redis', err) : err;
  }
}

/** A Lua script, run by its digest; sent whole only when Redis does not hold it yet (a restarted Redis, say). */
interface Script {
  run(redis: Redis, keys: number, ...args: (string | number)[]): Promise<unknown>;
}

function script(text: string): Script {
  const sha = createHash('sha1').update(text).digest('hex');
  return {
    async run(redis, keys, ...args) {
      try {
        return await redis.evalsha(sha, keys, ...args);
      } catch (err) {
        if (!String((err as Error).message).startsWith('NOSCRIPT')) throw err;
        return redis.eval(text, keys, ...args);
      }
    },
  };
}

// Keeps the indexes of a game in step with it, in the same step as the game itself: the old
// version's entries go, the new one's come. Beside the game, gx:<id> holds what its indexes were
// made from (indexFacts); a save with the same facts (a step of a running match, most saves) writes
// the game alone. ARGV: prefix, game id, JSON ('' removes), now, the game's index facts.
const SAVE_GAME = script(`
local p, id, json, now, facts = ARGV[1], ARGV[2], ARGV[3], ARGV[4], ARGV[5]
local gk, fk = p .. 'g:' .. id, p .. 'gx:' .. id
if json ~= '' and redis.call('GET', fk) == facts then
  redis.call('SET', gk, json)
  return 1
end
local function index(doc, on)
  local g = cjson.decode(doc)
  for _, s in ipairs(g.seats) do
    local k = p .. 'place:' .. string.format('%d', s.userId)
    if on then
      if s.state ~= 'left' then redis.call('SET', k, id) end
    elseif redis.call('GET', k) == id then
      redis.call('DEL', k)
    end
  end
  if g.code ~= '' then
    local k = p .. 'code:' .. g.code
    if on then redis.call('SET', k, id) elseif redis.call('GET', k) == id then redis.call('DEL', k) end
  end
  local open = p .. 'open:' .. string.format('%d:%d', g.capacity, g.entryFee)
  if not on then
    redis.call('ZREM', open, id)
    redis.call('SREM', p .. 'matches', id)
  else
    if g.kind == 'table' and g.phase == 'waiting' and #g.seats < g.capacity then redis.call('ZADD', open, now, id) end
    if g.phase == 'match' then redis.call('SADD', p .. 'matches', id) end
  end
end
local old = redis.call('GET', gk)
if old then index(old, false) end
if json == '' then
  redis.call('DEL', gk, fk)
else
  redis.call('SET', gk, json)
  redis.call('SET', fk, facts)
  index(json, true)
end
return 1
`);

/** What a game's indexes in SAVE_GAME are made from: its seats' players and whether each left, its code, its kind of table, whether it fills and whether its match runs. */
function indexFacts(game: Game): string {
  return JSON.stringify([
    game.seats.map((s) => [s.userId, s.state === 'left']),
    game.code,
    game.capacity,
    game.entryFee,
    isOpenTable(game),
    game.phase === 'match',
  ]);
}

const RELEASE_LOCK = script(`if redis.call('GET', KEYS[1]) == ARGV[1] then return redis.call('DEL', KEYS[1]) end return 0`);
const RENEW_LOCK = script(`if redis.call('GET', KEYS[1]) == ARGV[1] then return redis.call('PEXPIRE', KEYS[1], ARGV[2]) end return 0`);

/**
 * A game's lock in Redis lasts this long unless its holder renews it, which it does while it works:
 * a process that dies holding one holds the game up for no longer, well within a waiter's patience.
 */
const LOCK_LEASE_MS = 2000;
const LOCK_RENEW_MS = 500;

// The challenges waiting for one player, replaced, taken or dropped in one step each.
// ARGV: prefix, to id, from id, code or game id, the new challenge's JSON.
const ADD_CHALLENGE = script(`
local key = KEYS[1]
local list = cjson.decode(redis.call('GET', key) or '[]')
local kept = {}
for _, c in ipairs(list) do if c.fromId ~= tonumber(ARGV[1]) then table.insert(kept, c) end end
local new = cjson.decode(ARGV[2])
table.insert(kept, new)
redis.call('SET', key, cjson.encode(kept))
redis.call('SADD', KEYS[2], ARGV[3])
return 1
`);
const TAKE_CHALLENGE = script(`
local list = cjson.decode(redis.call('GET', KEYS[1]) or '[]')
local kept, found = {}, false
for _, c in ipairs(list) do
  if not found and c.fromId == tonumber(ARGV[1]) and c.code == ARGV[2] then found = cjson.encode(c) else table.insert(kept, c) end
end
if #kept == 0 then redis.call('DEL', KEYS[1]) else redis.call('SET', KEYS[1], cjson.encode(kept)) end
return found
`);
const DROP_CHALLENGES = script(`
local p, gid = ARGV[1], ARGV[2]
local touched = redis.call('SMEMBERS', KEYS[1])
for _, to in ipairs(touched) do
  local key = p .. 'ch:' .. to
  local list = cjson.decode(redis.call('GET', key) or '[]')
  local kept = {}
  for _, c in ipairs(list) do if c.gameId ~= gid then table.insert(kept, c) end end
  if #kept == 0 then redis.call('DEL', key) else redis.call('SET', key, cjson.encode(kept)) end
end
redis.call('DEL', KEYS[1])
return touched
`);

// cjson writes an empty list as an object ("{}"): read both as no challenges.
const challengeList = (json: string | null): Challenge[] => {
  const value = JSON.parse(json ?? '[]') as Challenge[] | Record<string, never>;
  return Array.isArray(value) ? value : [];
};

/** The games in Redis, with a lock per game: this process's waiters queue here, then one process at a time holds it in Redis. */
export class RedisGameState implements GameStore {
  private readonly local = new KeyedLocks();

  constructor(
    private readonly redis: Redis,
    private readonly prefix: string,
  ) {}

  private key(name: string): string {
    return this.prefix + name;
  }

  async get(gameId: string): Promise<Game | undefined> {
    const json = await guarded(this.redis.get(this.key(`g:${gameId}`)));
    return json === null ? undefined : (JSON.parse(json) as Game);
  }

  async save(game: Game): Promise<void> {
    await guarded(SAVE_GAME.run(this.redis, 0, this.prefix, game.id, JSON.stringify(game), Date.now(), indexFacts(game)));
  }

  async remove(gameId: string): Promise<void> {
    await guarded(SAVE_GAME.run(this.redis, 0, this.prefix, gameId, '', Date.now(), ''));
  }

  async openTableId(capacity: number, entryFee: number): Promise<string | undefined> {
    const [first] = await guarded(this.redis.zrange(this.key(`open:${capacity}:${entryFee}`), 0, 0));
    return first;
  }

  async roomIdByCode(code: string): Promise<string | undefined> {
    return (await guarded(this.redis.get(this.key(`code:${code}`)))) ?? undefined;
  }

  async placeIdOf(userId: number): Promise<string | undefined> {
    return (await guarded(this.redis.get(this.key(`place:${userId}`)))) ?? undefined;
  }

  matchIds(): Promise<string[]> {
    return guarded(this.redis.smembers(this.key('matches')));
  }

  async lock(gameId: string): Promise<Release> {
    const deadline = Date.now() + LOCK_WAIT_MS;
    const releaseLocal = await this.local.acquire(gameId);
    const key = this.key(`lock:${gameId}`);
    const token = randomBytes(12).toString('hex');
    try {
      for (let pause = 1; ; pause = Math.min(pause * 2, 25)) {
        if ((await guarded(this.redis.set(key, token, 'PX', LOCK_LEASE_MS, 'NX'))) === 'OK') break;
        if (Date.now() > deadline) throw new GameBusy(`game ${gameId} stayed locked by another process for ${LOCK_WAIT_MS} ms`);
        await new Promise((r) => setTimeout(r, pause));
      }
    } catch (err) {
      releaseLocal();
      throw err;
    }
    const renewal = setInterval(() => {
      RENEW_LOCK.run(this.redis, 1, key, token, LOCK_LEASE_MS).catch(() => undefined);
    }, LOCK_RENEW_MS);
    renewal.unref();
    return async () => {
      clearInterval(renewal);
      try {
        await guarded(RELEASE_LOCK.run(this.redis, 1, key, token));
      } finally {
        releaseLocal();
      }
    };
  }

  async challengesTo(userId: number): Promise<Challenge[]> {
    return challengeList(await guarded(this.redis.get(this.key(`ch:${userId}`))));
  }

  async addChallenge(challenge: Challenge): Promise<void> {
    await guarded(
      ADD_CHALLENGE.run(
        this.redis,
        2,
        this.key(`ch:${challenge.toId}`),
        this.key(`chroom:${challenge.gameId}`),
        challenge.fromId,
        JSON.stringify(challenge),
        challenge.toId,
      ),
    );
  }

  async takeChallenge(fromId: number, toId: number, code: string): Promise<Challenge | undefined> {
    const found = (await guarded(TAKE_CHALLENGE.run(this.redis, 1, this.key(`ch:${toId}`), fromId, code))) as string | null;
    return found === null ? undefined : (JSON.parse(found) as Challenge);
  }

  async dropChallenges(gameId: string): Promise<number[]> {
    const touched = (await guarded(DROP_CHALLENGES.run(this.redis, 1, this.key(`chroom:${gameId}`), this.prefix, gameId))) as string[];
    return touched.map(Number);
  }

  async callAddressUsed(address: string): Promise<boolean> {
    return (await guarded(this.redis.exists(this.key(`call:${digestOf(address)}`)))) === 1;
  }

  async spendCallAddress(address: string): Promise<boolean> {
    // An address lives while its match does; a day is longer than any match.
    return (await guarded(this.redis.set(this.key(`call:${digestOf(address)}`), '1', 'EX', 86_400, 'NX'))) === 'OK';
  }

  async close(): Promise<void> {}
}

const digestOf = (text: string) => createHash('sha256').update(text).digest('hex');

// Clocks that have run out, each claimed for a while (ARGV[2]: the claim's time) so that one process
// handles it; if that process dies before it is done, the clock runs out again when the claim does.
const CLAIM_CLOCKS = script(`
local due = redis.call('ZRANGEBYSCORE', KEYS[1], '-inf', ARGV[1], 'LIMIT', 0, tonumber(ARGV[3]))
for _, k in ipairs(due) do redis.call('ZADD', KEYS[1], ARGV[2], k) end
return due
`);
const FINISH_CLOCK = script(`if tonumber(redis.call('ZSCORE', KEYS[1], ARGV[1])) == tonumber(ARGV[2]) then return redis.call('ZREM', KEYS[1], ARGV[1]) end return 0`);

/** How often each process looks for clocks that ran out, and how long one it took stays its own. */
const POLL_MS = 100;
const CLAIM_MS = 15_000;
const CLAIM_BATCH = 100;

export class RedisClocks implements Clocks {
  private readonly key: string;
  private poller: NodeJS.Timeout | null = null;
  private polling = false;

  constructor(
    private readonly redis: Redis,
    prefix: string,
    private readonly log: Logger,
  ) {
    this.key = `${prefix}clocks`;
  }

  set(key: string, ms: number): void {
    this.redis.zadd(this.key, Date.now() + ms, key).catch((err: Error) => this.log.warn(`setting the clock ${key} failed: ${err.message}`));
  }

  clear(key: string): void {
    this.redis.zrem(this.key, key).catch((err: Error) => this.log.warn(`clearing the clock ${key} failed: ${err.message}`));
  }

  start(fire: Fire): void {
    this.poller = setInterval(() => void this.poll(fire), POLL_MS);
    this.poller.unref();
  }

  private async poll(fire: Fire): Promise<void> {
    if (this.polling) return;
    this.polling = true;
    try {
      const now = Date.now();
      // A time of its own for this claim (whole milliseconds, which a score keeps exactly), so the
      // clock is known to be still the one claimed.
      const claim = now + CLAIM_MS + randomInt(1000);
      const due = (await CLAIM_CLOCKS.run(this.redis, 1, this.key, now, claim, CLAIM_BATCH)) as string[];
      for (const key of due) {
        const still = async () => Number(await guarded(this.redis.zscore(this.key, key))) === claim;
        void fire(key, still).finally(() =>
          FINISH_CLOCK.run(this.redis, 1, this.key, key, claim).catch(() => undefined),
        );
      }
    } catch (err) {
      this.log.warn(`looking for clocks that ran out failed: ${(err as Error).message}`);
    } finally {
      this.polling = false;
    }
  }

  stop(): void {
    if (this.poller !== null) clearInterval(this.poller);
    this.poller = null;
  }
}

// A counter per key, expiring with its window, which starts at the key's first attempt.
const TAKE_ATTEMPT = script(`local n = redis.call('INCR', KEYS[1]) if n == 1 then redis.call('PEXPIRE', KEYS[1], ARGV[1]) end return n`);

export class RedisAttemptLimit implements AttemptLimit {
  constructor(
    private readonly redis: Redis,
    private readonly prefix: string,
    private readonly limit: number,
    private readonly windowMs: number,
  ) {}

  async take(key: string): Promise<boolean> {
    const count = (await guarded(TAKE_ATTEMPT.run(this.redis, 1, this.prefix + key, this.windowMs))) as number;
    return count <= this.limit;
  }

  async exhausted(key: string): Promise<boolean> {
    return Number((await guarded(this.redis.get(this.prefix + key))) ?? 0) >= this.limit;
  }
}

export class RedisUsedProofs implements UsedProofs {
  constructor(
    private readonly redis: Redis,
    private readonly prefix: string,
    private readonly lifetimeMs: number,
  ) {}

  async use(proof: string): Promise<boolean> {
    return (await guarded(this.redis.set(this.prefix + digestOf(proof), '1', 'PX', this.lifetimeMs, 'NX'))) === 'OK';
  }
}

/** Every shared part of one server process, on its connections to Redis. */
export class SharedState {
  private constructor(
    private readonly client: Redis,
    private readonly pub: Redis,
    private readonly sub: Redis,
    readonly prefix: string,
    private readonly log: Logger,
  ) {}

  /** Connects (the commands' connection and the adapter's two); throws with the reason when Redis cannot be reached. */
  static async connect(url: string, prefix: string, log: Logger): Promise<SharedState> {
    // Commands fail at once while Redis is away, so events and calls are refused instead of waiting;
    // the adapter's connections queue what they publish until it is back, and send what is published
    // in one turn of the event loop in one write.
    const client = new Redis(url, { lazyConnect: true, enableOfflineQueue: false, maxRetriesPerRequest: 1, connectTimeout: 5000 });
    const pub = new Redis(url, { lazyConnect: true, connectTimeout: 5000, enableAutoPipelining: true });
    const sub = new Redis(url, { lazyConnect: true, connectTimeout: 5000 });
    const all = [client, pub, sub];
    // Until it is up, the first error is the reason start-up gives; after that, one line per outage.
    let starting: Error | null = null;
    let reported = false;
    for (const c of all) {
      c.on('error', (err: Error) => {
        if (starting === null && !ready) starting = err;
        if (ready && !reported) log.warn(`Redis: ${err.message}`);
        reported = true;
      });
      c.on('ready', () => {
        if (ready && reported) log.info('Redis is reachable again');
        reported = false;
      });
    }
    let ready = false;
    try {
      await Promise.all(all.map((c) => c.connect()));
      ready = true;
    } catch (err) {
      for (const c of all) c.disconnect();
      throw starting ?? err;
    }
    // The adapter publishes without waiting for the answer; a publish that fails (Redis away, or the
    // connection closing) is one log line, not an unhandled rejection that would stop the process.
    const publish = pub.publish.bind(pub);
    pub.publish = ((channel: string, message: string) =>
      publish(channel, message).catch((err: Error) => {
        log.debug(`Redis: a publish failed: ${err.message}`);
        return 0;
      })) as typeof pub.publish;
    return new SharedState(client, pub, sub, prefix, log);
  }

  games(): GameStore {
    return new RedisGameState(this.client, this.prefix);
  }

  clocks(): Clocks {
    return new RedisClocks(this.client, this.prefix, this.log);
  }

  adapter() {
    return createAdapter(this.pub, this.sub, { key: `${this.prefix}socket.io` });
  }

  attemptLimit(name: string, limit: number, windowMs: number): AttemptLimit {
    return new RedisAttemptLimit(this.client, `${this.prefix}limit:${name}:`, limit, windowMs);
  }

  usedProofs(lifetimeMs: number): UsedProofs {
    return new RedisUsedProofs(this.client, `${this.prefix}proof:`, lifetimeMs);
  }

  async close(): Promise<void> {
    await Promise.all([this.client, this.pub, this.sub].map((c) => c.quit().catch(() => c.disconnect())));
  }
}
