// Who may open a game-server session, and for how long it may stay anonymous. An opened session
// costs memory before anyone has signed in, so each address may open only so many a minute, the
// sessions not yet signed in are capped (and so are all of them), and a session that has not signed
// in by its deadline is closed at the transport, which lets a game sitting at its login screen
// simply reconnect. The call signalling's connections are admitted the same way.
import type { AttemptLimit } from '../auth/rateLimit.js';
import type { Logger } from '../log.js';
import type { Settings } from '../settings.js';

export class SessionAdmission {
  /** New sessions per address, counted where the processes share their limits; the caps below are
   *  this process's own, as the memory they guard is. */
  private readonly handshakes: AttemptLimit;
  private readonly anonymous = new Map<object, NodeJS.Timeout>();
  private open = 0;

  constructor(
    private readonly settings: Settings,
    private readonly log: Logger,
    /** New sessions per address: counted where the processes share their limits (the caps stay this process's). */
    handshakes: AttemptLimit,
  ) {
    this.handshakes = handshakes;
  }

  /** Null when a new session from `address` may open; otherwise why not. */
  async refusal(address: string): Promise<string | null> {
    const s = this.settings;
    let why: string | null = null;
    if (this.open >= s.maxSockets) why = 'the server is full';
    else if (this.anonymous.size >= s.maxAnonymousSockets) why = 'too many sessions are signing in';
    else if (!(await this.handshakes.take(address))) why = 'too many new sessions from this address';
    if (why !== null) this.log.debug(`game server: a new session from ${address} refused: ${why}`);
    return why;
  }

  /** A session has opened; unless it signs in before the deadline, `end` closes it. */
  opened(session: object, end: () => void): void {
    this.open += 1;
    const deadline = setTimeout(() => {
      this.anonymous.delete(session);
      this.log.debug('game server: closing a session that did not sign in');
      end();
    }, this.settings.socketSignInSeconds * 1000);
    deadline.unref();
    this.anonymous.set(session, deadline);
  }

  signedIn(session: object): void {
    clearTimeout(this.anonymous.get(session));
    this.anonymous.delete(session);
  }

  closed(session: object): void {
    this.open -= 1;
    this.signedIn(session);
  }
}
