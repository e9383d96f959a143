// Entries that live a fixed time from when they were set. The map keeps them in the order they were
// set, which is the order they expire in, so each call drops what has expired from the oldest end
// and does constant work on average however many entries it holds.
import type { Clock } from '../context.js';

export class ExpiringMap<V> {
  private readonly entries = new Map<string, { at: number; value: V }>();

  constructor(
    private readonly lifetimeMs: number,
    private readonly now: Clock,
  ) {}

  get(key: string): V | undefined {
    this.expire();
    return this.entries.get(key)?.value;
  }

  /** Sets the value; its lifetime starts now, also when it replaces an older one. */
  set(key: string, value: V): void {
    const at = this.expire();
    this.entries.delete(key);
    this.entries.set(key, { at, value });
  }

  /** The entries still alive. */
  get size(): number {
    this.expire();
    return this.entries.size;
  }

  private expire(): number {
    const now = this.now();
    for (const [key, entry] of this.entries) {
      if (now - entry.at < this.lifetimeMs) break;
      this.entries.delete(key);
    }
    return now;
  }
}
