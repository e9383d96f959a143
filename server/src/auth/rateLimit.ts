// Per-address limit on the calls that check or create credentials: at most `limit` calls in each
// window of `windowMs`. Kept in memory; a server of several processes would move it to Redis.
export class RateLimiter {
  private readonly windows = new Map<string, { start: number; count: number }>();

  constructor(
    private readonly limit: number,
    private readonly windowMs: number,
    private readonly now: () => number,
  ) {}

  /** Counts one call from `address`; false when the address is over its limit. */
  take(address: string): boolean {
    const now = this.now();
    let window = this.windows.get(address);
    if (window === undefined || now - window.start >= this.windowMs) {
      if (this.windows.size >= 100_000) this.prune(now);
      window = { start: now, count: 0 };
      this.windows.set(address, window);
    }
    window.count += 1;
    return window.count <= this.limit;
  }

  /** Whether `address` has used up its calls in the current window, without counting a call. */
  exhausted(address: string): boolean {
    const window = this.windows.get(address);
    return window !== undefined && this.now() - window.start < this.windowMs && window.count >= this.limit;
  }

  private prune(now: number): void {
    for (const [address, window] of this.windows) {
      if (now - window.start >= this.windowMs) this.windows.delete(address);
    }
  }
}
