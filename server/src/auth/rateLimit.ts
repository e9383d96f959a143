// Limits on how often an address or a player may do something: at most `limit` attempts in each
// window of `windowMs`, the window starting at a key's first attempt. Kept in this process's memory;
// callers hold it as an `AttemptLimit`, so a server of several processes can count in a shared store
// instead (Redis: INCR of the key, with EXPIRE of the window when it is new).
import type { Clock } from '../context.js';
import { ExpiringMap } from './expiringMap.js';

export interface AttemptLimit {
  /** Counts one attempt under `key`; false when the key is over its limit in its current window. */
  take(key: string): boolean | Promise<boolean>;
  /** Whether `key` has used up its attempts in its current window, without counting one. */
  exhausted(key: string): boolean | Promise<boolean>;
}

export class RateLimiter implements AttemptLimit {
  private readonly windows: ExpiringMap<{ count: number }>;

  constructor(
    private readonly limit: number,
    windowMs: number,
    now: Clock,
  ) {
    this.windows = new ExpiringMap(windowMs, now);
  }

  take(key: string): boolean {
    let window = this.windows.get(key);
    if (window === undefined) {
      window = { count: 0 };
      this.windows.set(key, window);
    }
    window.count += 1;
    return window.count <= this.limit;
  }

  /** Whether `key` has used up its attempts in the current window, without counting one. */
  exhausted(key: string): boolean {
    return (this.windows.get(key)?.count ?? 0) >= this.limit;
  }

  /** Keys whose window is still open. */
  get size(): number {
    return this.windows.size;
  }
}
