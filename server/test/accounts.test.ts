// Accounts and sessions: sign-up and login answers, guests, social logins and their proof, session
// refusals, password reset, rate limits, and credentials kept out of the database and the log.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { after, before, describe, test } from 'node:test';
import Database from 'better-sqlite3';
import { DEVICE, HOUR, type TestServer, signUpPlayer, socialForm, socialProof, startServer } from './helpers.js';

describe('e-mail and guest accounts', () => {
  let t: TestServer;
  before(async () => {
    t = await startServer();
  });
  after(() => t.close());

  test('an e-mail signs up once; the same address again, in any case, answers "2"', async () => {
    const player = await signUpPlayer(t, 'Erin');
    const again = await t.call('SIGN_UP', { email: `  ${player.email.toUpperCase()} `, password: 'other', name: 'Erin2' });
    assert.deepEqual([again.http, again.body.status], [200, '2']);
    assert.equal(again.body.token, undefined);
    const login = await t.call('LOGIN', { email: player.email, password: player.password, ...DEVICE });
    assert.equal(login.body.status, '1');
    assert.equal(login.body.result[0].id, player.id);
    assert.notEqual(login.body.token, player.token, 'each login opens its own session');
  });

  test('a wrong password and an unknown address get the same refusal', async () => {
    const player = await signUpPlayer(t);
    const wrong = await t.call('LOGIN', { email: player.email, password: `${player.password}x` });
    const unknown = await t.call('LOGIN', { email: 'nobody@example.com', password: 'whatever' });
    assert.deepEqual([wrong.http, wrong.body], [401, { status: '10', message: 'Wrong e-mail or password' }]);
    assert.deepEqual([unknown.http, unknown.body], [wrong.http, wrong.body]);
  });

  test('each guest login makes a new guest, who logs in again with its e-mail and name', async () => {
    const first = await t.call('GUEST_LOGIN', DEVICE);
    const second = await t.call('GUEST_LOGIN', DEVICE);
    const [a, b] = [first.body.result[0], second.body.result[0]];
    assert.notEqual(a.id, b.id);
    assert.match(a.email, /^guest\.[0-9a-f]{32}@guests\.quillop\.invalid$/, 'the address carries 128 random bits');
    const again = await t.call('LOGIN', { email: a.email, password: a.name, ...DEVICE });
    assert.equal(again.body.status, '1', again.text);
    assert.equal(again.body.result[0].id, a.id);
    assert.equal(again.body.result[0].login_type, 'G');
  });

  test('calls with a missing, malformed, unknown or expired token answer "15"', async () => {
    const player = await signUpPlayer(t);
    const headers = [
      '',
      'Bearer',
      `Basic ${player.token}`,
      'Bearer not-a-real-token-at-all',
      `Bearer ${player.token}x`,
      `bearer  ${player.token}`,
    ];
    for (const authorization of headers) {
      const answer = await t.raw('GET_USER_STATS', { headers: authorization ? { authorization } : {} });
      assert.deepEqual([answer.http, answer.body.status], [401, '15'], JSON.stringify(authorization));
    }
    assert.equal((await t.call('GET_USER_STATS', {}, player.token)).body.status, '1');
    t.clock.now += 31 * 24 * HOUR;
    assert.equal((await t.call('GET_USER_STATS', {}, player.token)).body.status, '15', 'sessions end after 30 days');
  });
});

describe('social logins', () => {
  let t: TestServer;
  before(async () => {
    t = await startServer();
  });
  after(() => t.close());

  test('a social form without a valid proof logs nobody in and creates nobody', async () => {
    const form = socialForm(t, 'fb-mallory', 'Mallory');
    const cases: [string, Record<string, string>][] = [
      ['no proof', { ...form, social_proof: '' }],
      ['proof for another id', { ...form, social_proof: socialProof(t, 'F', 'fb-someone-else') }],
      ['proof for another type', { ...form, social_proof: socialProof(t, 'G', 'fb-mallory') }],
      ['proof ten minutes old', { ...form, social_proof: socialProof(t, 'F', 'fb-mallory', t.clock.now - 10 * 60_000) }],
      ['proof made with another key', { ...form, social_proof: `${Math.floor(t.clock.now / 1000)}.${'ab'.repeat(32)}` }],
    ];
    for (const [name, fields] of cases) {
      const signUp = await t.call('SIGN_UP', fields);
      assert.deepEqual([signUp.http, signUp.body.status], [401, '7'], `${name}: ${signUp.text}`);
    }
    const login = await t.call('LOGIN', socialForm(t, 'fb-mallory', 'Mallory'));
    assert.deepEqual([login.http, login.body.status], [401, '7'], 'no account was made');
  });

  test('a second social sign-up answers "E0112", and the social login then finds the account', async () => {
    const first = await t.call('SIGN_UP', socialForm(t, 'fb-frank', 'Frank'));
    assert.equal(first.body.status, '1');
    t.clock.now += 1000; // a later login, with a proof of its own
    const again = socialForm(t, 'fb-frank', 'Frank');
    const second = await t.call('SIGN_UP', again);
    assert.equal(second.body.status_code, 'E0112');
    // The game falls back to the login with the same proof: the sign-up that found the account did not use it.
    const login = await t.call('LOGIN', again);
    assert.equal(login.body.result[0].id, first.body.result[0].id);
  });

  test('each proof logs in once, however it was used first', async () => {
    const signUp = socialForm(t, 'fb-ida', 'Ida');
    assert.equal((await t.call('SIGN_UP', signUp)).body.status, '1');
    t.clock.now += 1000;
    const login = socialForm(t, 'fb-ida', 'Ida');
    assert.equal((await t.call('LOGIN', login)).body.status, '1');
    const player = await signUpPlayer(t, 'Jon');
    t.clock.now += 1000;
    const connect = socialForm(t, 'fb-jon', 'Jon');
    const connected = await t.call('CONNECT_FB', connect, player.token);
    assert.equal(connected.body.status, '1', connected.text);
    for (const [name, fields] of [
      ['the sign-up proof', signUp],
      ['the login proof', login],
      ['the connect proof', connect],
    ] as const) {
      const replay = await t.call('LOGIN', fields);
      assert.deepEqual([replay.http, replay.body.status], [401, '7'], `${name} again: ${replay.text}`);
    }
    const reconnect = await t.call('CONNECT_FB', connect, connected.body.token);
    assert.deepEqual([reconnect.http, reconnect.body.status], [401, '7'], 'the connect proof connects once');
    t.clock.now += 1000;
    assert.equal((await t.call('LOGIN', socialForm(t, 'fb-ida', 'Ida'))).body.status, '1', 'a new proof logs in');
  });

  test('connecting a social account replaces the session and refuses an id another player holds', async () => {
    const player = await signUpPlayer(t, 'Gina');
    const connected = await t.call('CONNECT_FB', socialForm(t, 'fb-gina', 'Gina', []), player.token);
    assert.equal(connected.body.status, '1', connected.text);
    assert.equal(connected.body.result[0].id, player.id);
    assert.equal((await t.call('GET_USER_STATS', {}, player.token)).body.status, '15', 'the old token is ended');
    assert.equal((await t.call('GET_USER_STATS', {}, connected.body.token)).body.status, '1');
    t.clock.now += 1000;
    const viaSocial = await t.call('LOGIN', socialForm(t, 'fb-gina', 'Gina'));
    assert.equal(viaSocial.body.result[0].id, player.id);

    const other = await signUpPlayer(t, 'Hugo');
    t.clock.now += 1000;
    const taken = await t.call('CONNECT_FB', socialForm(t, 'fb-gina', 'Hugo'), other.token);
    assert.deepEqual([taken.http, taken.body.status_code], [409, 'E0112']);
    assert.equal((await t.call('GET_USER_STATS', {}, other.token)).body.status, '1', 'a refused connect keeps the session');
  });
});

describe('password reset', () => {
  let t: TestServer;
  let outbox: Database.Database;
  before(async () => {
    t = await startServer();
    outbox = new Database(t.server.context.settings.dbFile, { readonly: true });
  });
  after(async () => {
    outbox.close();
    await t.close();
  });

  const mails = () =>
    outbox.prepare('SELECT recipient, body FROM outbox ORDER BY id').all() as { recipient: string; body: string }[];

  test('known and unknown addresses get the same answer; only the known one gets mail', async () => {
    const player = await signUpPlayer(t);
    const known = await t.call('FORGOT_PASSWORD', { email: player.email });
    const unknown = await t.call('FORGOT_PASSWORD', { email: 'stranger@example.com' });
    assert.deepEqual([known.http, known.body], [unknown.http, unknown.body]);
    assert.equal(known.body.status, '1');
    assert.deepEqual(
      mails().map((m) => m.recipient),
      [player.email],
    );
  });

  test('the mailed link sets a new password once, ends the sessions and expires after an hour', async () => {
    const player = await signUpPlayer(t);
    await t.call('FORGOT_PASSWORD', { email: player.email });
    const link = /(http\S+)/.exec(mails().at(-1)!.body)![1]!;
    const page = await fetch(link);
    assert.match(await page.text(), /<form method="post" action="reset">/);
    const token = new URL(link).searchParams.get('token')!;
    const reset = (password: string, resetToken = token) =>
      fetch(new URL('/api/password/reset', t.url), {
        method: 'POST',
        headers: { 'content-type': 'application/x-www-form-urlencoded' },
        body: new URLSearchParams({ token: resetToken, password }).toString(),
      }).then(async (r) => ({ http: r.status, body: await r.json() }));

    assert.deepEqual(await reset('fresh-password'), {
      http: 200,
      body: { status: '1', message: 'Your password has been changed' },
    });
    assert.equal((await reset('again')).http, 400, 'a link works once');
    assert.equal((await t.call('GET_USER_STATS', {}, player.token)).body.status, '15');
    assert.equal((await t.call('LOGIN', { email: player.email, password: player.password })).http, 401);
    assert.equal((await t.call('LOGIN', { email: player.email, password: 'fresh-password' })).body.status, '1');

    await t.call('FORGOT_PASSWORD', { email: player.email });
    const late = new URL(/(http\S+)/.exec(mails().at(-1)!.body)![1]!).searchParams.get('token')!;
    t.clock.now += HOUR + 1;
    assert.equal((await reset('too-late', late)).http, 400);
  });
});

describe('login rate limit', () => {
  test('an address that passes the limit is refused until its window has passed', async () => {
    const t = await startServer({ QUILLOP_AUTH_RATE_LIMIT: '3', QUILLOP_AUTH_RATE_WINDOW_SECONDS: '60' });
    try {
      const player = await signUpPlayer(t); // one
      const login = () => t.call('LOGIN', { email: player.email, password: player.password });
      assert.equal((await login()).http, 200); // two
      assert.equal((await t.call('GUEST_LOGIN', DEVICE)).http, 200); // three
      const refused = await login();
      assert.deepEqual([refused.http, refused.body.status], [429, '0']);
      assert.equal((await t.call('SIGN_UP', { email: 'late@example.com', password: 'x', name: 'Late' })).http, 429);
      assert.equal((await t.call('GET_USER_STATS', {}, player.token)).body.status, '1', 'other calls are not limited');
      t.clock.now += 60_000;
      assert.equal((await login()).http, 200);
    } finally {
      await t.close();
    }
  });
});

describe('login rate limit behind a proxy', () => {
  // The client writes what it likes into X-Forwarded-For; only the entries the trusted proxies added count.
  const guesses = async (t: TestServer, forwardedFor: (i: number) => string) => {
    const statuses: number[] = [];
    for (let i = 0; i < 5; i++) {
      const answer = await t.raw('LOGIN', {
        method: 'POST',
        headers: { 'content-type': 'application/x-www-form-urlencoded', 'x-forwarded-for': forwardedFor(i) },
        body: new URLSearchParams({ email: 'victim@example.com', password: `guess-${i}` }).toString(),
      });
      statuses.push(answer.http);
    }
    return statuses;
  };

  test('a client cannot pass as another address by writing X-Forwarded-For', async () => {
    for (const trust of ['1', '127.0.0.1', '127.0.0.0/8']) {
      const t = await startServer({ QUILLOP_AUTH_RATE_LIMIT: '3', QUILLOP_TRUST_PROXY: trust });
      try {
        // The proxy (this test, at 127.0.0.1) appends the address it saw: 203.0.113.9, always the same.
        const forged = await guesses(t, (i) => `198.51.100.${i}, 203.0.113.9`);
        assert.deepEqual(forged, [401, 401, 401, 429, 429], `QUILLOP_TRUST_PROXY=${trust}`);
        // Another address behind the same proxy has its own count.
        assert.deepEqual((await guesses(t, () => '203.0.113.10')).slice(0, 3), [401, 401, 401], `QUILLOP_TRUST_PROXY=${trust}`);
      } finally {
        await t.close();
      }
    }
  });

  test('without a trusted proxy the header counts for nothing', async () => {
    const t = await startServer({ QUILLOP_AUTH_RATE_LIMIT: '3' });
    try {
      assert.deepEqual(await guesses(t, (i) => `198.51.100.${i}`), [401, 401, 401, 429, 429]);
    } finally {
      await t.close();
    }
  });
});

describe('credentials at rest and in the log', () => {
  test('no password, token, session id or reset token is stored or logged in the clear', async () => {
    const t = await startServer();
    try {
      const player = await signUpPlayer(t);
      const guest = (await t.call('GUEST_LOGIN', DEVICE)).body;
      await t.call('FORGOT_PASSWORD', { email: player.email });
      const db = new Database(t.server.context.settings.dbFile, { readonly: true });
      const resetToken = new URL(
        /(http\S+)/.exec((db.prepare('SELECT body FROM outbox').get() as { body: string }).body)![1]!,
      ).searchParams.get('token')!;
      const hashes = db.prepare('SELECT password_hash FROM accounts WHERE password_hash IS NOT NULL').all() as {
        password_hash: string;
      }[];
      db.close();
      assert.ok(hashes.every((h) => h.password_hash.startsWith('scrypt$')));

      const dbFile = t.server.context.settings.dbFile;
      const stored = [dbFile, `${dbFile}-wal`]
        .filter(existsSync)
        .map((f) => readFileSync(f).toString('latin1'))
        .join('');
      const logged = t.logLines.join('');
      const secrets = {
        password: player.password,
        token: player.token,
        session: player.sessionId,
        guestToken: guest.token,
        guestSession: guest.result[0].user_session.session_id,
      };
      for (const [name, secret] of Object.entries(secrets)) {
        assert.ok(!stored.includes(secret), `${name} is in the database`);
        assert.ok(!logged.includes(secret), `${name} is in the log`);
      }
      // The reset token sits only in the outbox mail, as it would in a mailbox, and never in the log.
      assert.ok(!logged.includes(resetToken));
      assert.ok(logged.includes('queued as outbox message'));
    } finally {
      await t.close();
    }
  });
});
