// What a game-server clock does when it runs out, and the clocks of one process. The key says which
// clock it was: "grace:<user id>" a player's grace period, a game id the clock of that game (a
// waiting table closes or starts, a running match's idle turn); the state as it is then says the
// rest, so a clock that another process set, or that fires twice, does only what is still due. A
// clock that an event set again or cleared while this one waited for the game's lock is not due.
import type { Hub, Timers } from './hub.js';
import { tableClock } from './lobby.js';
import { graceClock, graceUser, idleClock } from './match.js';

export async function onClock(hub: Hub, key: string, due: Due): Promise<void> {
  const userId = graceUser(key);
  if (userId !== null) return graceClock(hub, userId, due);
  const game = await hub.state.get(key);
  if (game === undefined || !(await due())) return;
  if (game.phase === 'match') await idleClock(hub, game);
  else await tableClock(hub, game);
}

/** Whether the clock that ran out is still the one set under its key. */
export type Due = () => Promise<boolean>;
export type Fire = (key: string, due: Due) => Promise<void>;

/** Where the clocks are kept and which process runs them out: this one (ProcessTimers) or any (Redis). */
export interface Clocks extends Timers {
  /** From now on, `fire` runs each clock that runs out. */
  start(fire: Fire): void;
  stop(): void;
}

/** The clocks of a game server alone in its process. */
export class ProcessTimers implements Clocks {
  private readonly pending = new Map<string, NodeJS.Timeout>();
  private fire: Fire | null = null;

  set(key: string, ms: number): void {
    this.clear(key);
    const handle: NodeJS.Timeout = setTimeout(() => {
      const due = async () => this.pending.get(key) === handle;
      void this.fire?.(key, due).finally(() => {
        if (this.pending.get(key) === handle) this.pending.delete(key);
      });
    }, ms);
    handle.unref();
    this.pending.set(key, handle);
  }

  clear(key: string): void {
    clearTimeout(this.pending.get(key));
    this.pending.delete(key);
  }

  start(fire: Fire): void {
    this.fire = fire;
  }

  stop(): void {
    this.fire = null;
    for (const handle of this.pending.values()) clearTimeout(handle);
    this.pending.clear();
  }
}
