// What every handler shares: settings, the store, the clock, the log and the public address.
import type { Logger } from './log.js';
import type { Settings } from './settings.js';
import type { Store } from './store/Store.js';

export type Clock = () => number;

export interface ServerContext {
  settings: Settings;
  store: Store;
  now: Clock;
  log: Logger;
  /** Base of the URLs in answers, without a trailing "/": the setting, or the listening address. */
  publicUrl(): string;
}
