// Malformed input of every kind gets an error status with a JSON "status", never a 500, a stack
// trace or a crash; SQL-like text is stored and compared as plain text.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { API_CALLS, API_KEYS, type ApiKey } from '../src/api/calls.js';
import Database from 'better-sqlite3';
import { type Answer, type Player, type TestServer, makeWav, signUpPlayer, socialForm, startServer } from './helpers.js';

function assertCleanRefusal(answer: Answer, name: string, http?: number): void {
  if (http !== undefined) assert.equal(answer.http, http, `${name}: ${answer.text}`);
  assert.ok(answer.http >= 400 && answer.http < 500, `${name}: got ${answer.http} ${answer.text}`);
  assert.equal(typeof answer.body?.status, 'string', `${name}: ${answer.text}`);
  assert.doesNotMatch(answer.text, /\bat [\w.<>]+ \(|node:internal|\/dist\/|SQLITE/, `${name} leaks internals`);
}

describe('malformed input', () => {
  let t: TestServer;
  let p: Player;
  before(async () => {
    t = await startServer();
    p = await signUpPlayer(t, 'Ivy');
  });
  after(() => t.close());

  const form = (body: string | Buffer, type = 'application/x-www-form-urlencoded'): RequestInit => ({
    method: 'POST',
    headers: { 'content-type': type, authorization: `Bearer ${p.token}` },
    body,
  });

  test('bad forms are refused with the status of their fault', async () => {
    const cases: [string, ApiKey, RequestInit, number][] = [
      ['sign-up without e-mail', 'SIGN_UP', form('password=x&name=N'), 400],
      ['sign-up without password', 'SIGN_UP', form('email=a%40b.co&name=N'), 400],
      ['sign-up without name', 'SIGN_UP', form('email=a%40b.co&password=x'), 400],
      ['sign-up with a repeated field', 'SIGN_UP', form('email=a%40b.co&email=c%40d.co&password=x&name=N'), 400],
      ['sign-up with a name of 10000 characters', 'SIGN_UP', form(`email=a%40b.co&password=x&name=${'n'.repeat(10000)}`), 400],
      ['sign-up with a control character in the name', 'SIGN_UP', form('email=a%40b.co&password=x&name=a%07b'), 400],
      ['sign-up with a number for the e-mail', 'SIGN_UP', form('{"email":5,"password":"x","name":"N"}', 'application/json'), 400],
      ['sign-up with nested JSON', 'SIGN_UP', form('{"email":{"$gt":""},"password":"x","name":"N"}', 'application/json'), 400],
      ['sign-up with broken JSON', 'SIGN_UP', form('{"email":', 'application/json'), 400],
      ['sign-up with a JSON array', 'SIGN_UP', form('["a@b.co"]', 'application/json'), 400],
      ['sign-up with a prototype key', 'SIGN_UP', form('{"__proto__":{"email":"a@b.co"}}', 'application/json'), 400],
      ['login as plain text', 'LOGIN', form('email=a@b.co', 'text/plain'), 415],
      ['login with an address without "@"', 'LOGIN', form('email=nobody&password=x'), 400],
      ['coins as an exponent', 'UPDATE_USER_COINS', form(`user_id=${p.id}&txn_type=C&coins=-1e3`), 400],
      ['coins in hexadecimal', 'UPDATE_USER_COINS', form(`user_id=${p.id}&txn_type=C&coins=-0x10`), 400],
      ['coins doubly signed', 'UPDATE_USER_COINS', form(`user_id=${p.id}&txn_type=C&coins=--20`), 400],
      ['coins empty', 'UPDATE_USER_COINS', form(`user_id=${p.id}&txn_type=C&coins=`), 400],
      ['a receipt over 512 characters', 'UPDATE_USER_COINS', form(`user_id=${p.id}&txn_type=C&coins=100&receipt=${'a'.repeat(600)}`), 400],
      ['a receipt of garbage', 'UPDATE_USER_COINS', form(`user_id=${p.id}&txn_type=C&coins=100&receipt=%00%FF..`), 403],
      ['a reward token with a bad signature', 'UPDATE_USER_COINS', form(`user_id=${p.id}&txn_type=C&coins=100&reward_token=${'0'.repeat(32)}.v.100.${p.id}.1.${'zz'.repeat(64)}`), 403],
      ['user id not a number', 'UPDATE_USER_COINS', form(`user_id=${p.id}%20OR%201=1&txn_type=C&coins=-20`), 400],
      ['game status unknown', 'SAVE_AI_GAME', form('game_status=X&bet_coins=100'), 400],
      ['bet not a number', 'SAVE_AI_GAME', form('game_status=W&bet_coins=lots'), 400],
      ['spin prize negative', 'UPDATE_BONUS', form('coins=-50'), 400],
      ['buddy id not a number', 'REQUEST_BUDDY', form('friend_id=abc'), 400],
      ['buddy request to oneself', 'REQUEST_BUDDY', form(`friend_id=${p.id}`), 400],
      ['buddy request to nobody', 'REQUEST_BUDDY', form('friend_id=999999'), 404],
      ['accepting a request never made', 'ACCEPT_BUDDY', form(`from_user_id=999999&to_user_id=${p.id}`), 404],
      ['accepting for another player', 'ACCEPT_BUDDY', form(`from_user_id=${p.id}&to_user_id=999999`), 403],
      ['phone of letters', 'UPDATE_PHONE', form(`user_id=${p.id}&mobile_no=abcdefghij`), 400],
      ['social id with a separator', 'CONNECT_FB', form('social_id=a:b&social_type=F&social_proof=1.aa'), 400],
      ['social type unknown', 'CONNECT_FB', form('social_id=abc&social_type=X'), 400],
      [
        'multipart without a closing boundary',
        'SEND_AUDIO',
        form('--xyz\r\ncontent-disposition: form-data; name="session_id"\r\n\r\nabc', 'multipart/form-data; boundary=xyz'),
        400,
      ],
      [
        'multipart with a file in the wrong field',
        'UPDATE_PHONE',
        form(
          `--b\r\ncontent-disposition: form-data; name="f"; filename="a.wav"\r\n\r\nabc\r\n--b--\r\n`,
          'multipart/form-data; boundary=b',
        ),
        400,
      ],
    ];
    for (const [name, key, init, http] of cases) assertCleanRefusal(await t.raw(key, init), name, http);
  });

  test('a huge body is cut off with 413 and the server goes on serving', async () => {
    const huge = `email=a%40b.co&password=x&name=${'n'.repeat(10 * 1024 * 1024)}`;
    assertCleanRefusal(await t.raw('SIGN_UP', form(huge)), 'huge form', 413);
    assertCleanRefusal(
      await t.raw('LOGIN', form(JSON.stringify({ email: 'x'.repeat(200_000) }), 'application/json')),
      'huge JSON',
      413,
    );
    assert.equal((await t.call('GET_USER_STATS', {}, p.token)).body.status, '1');
  });

  test('a multipart field is never cut short: the whole list is kept, or a field over the form is refused', async () => {
    const player = await signUpPlayer(t, 'Kim');
    const social = socialForm(t, 'fb-kim', 'Kim', Array.from({ length: 500 }, (_, i) => `friend-${i}`));
    const fields = { social_id: social.social_id!, social_type: 'F', social_proof: social.social_proof!, friend_ids: social.friend_ids! };
    const multipart = (token: string, extra: Record<string, string> = {}) => {
      const form = new FormData();
      for (const [name, value] of Object.entries({ ...fields, ...extra })) form.append(name, value);
      return { method: 'POST', headers: { authorization: `Bearer ${token}` }, body: form };
    };
    const connected = await t.raw('CONNECT_FB', multipart(player.token));
    assert.equal(connected.body?.status, '1', connected.text);
    const db = new Database(t.server.context.settings.dbFile, { readonly: true });
    const stored = db
      .prepare('SELECT friend_social_id FROM social_friends WHERE account_id = ?')
      .all(Number(player.id)) as { friend_social_id: string }[];
    db.close();
    assert.equal(stored.length, 500);
    assert.ok(stored.every((f) => /^friend-\d+$/.test(f.friend_social_id)));
    const over = await t.raw('CONNECT_FB', multipart(connected.body.token, { friend_ids: 'f,'.repeat(40_000) }));
    assertCleanRefusal(over, 'a field of 80,000 characters', 413);
  });

  test('credentials that are not valid Unicode are refused, so two of them never pass for one', async () => {
    const json = (body: object) => form(JSON.stringify(body), 'application/json');
    // JSON.stringify writes a lone surrogate as an escape; the parser turns it back into one.
    const signUp = await t.raw('SIGN_UP', json({ email: 'lone@example.com', password: '\ud800', name: 'Lone' }));
    assertCleanRefusal(signUp, 'sign-up with a lone surrogate', 400);
    const paired = await t.raw('SIGN_UP', json({ email: 'paired@example.com', password: '\ud83d\ude00', name: 'Pair' }));
    assert.equal(paired.body.status, '1', 'a surrogate pair is a character like any other');
    for (const password of ['\ud83d', '\ude00', '\ufffd']) {
      const login = await t.raw('LOGIN', json({ email: 'paired@example.com', password }));
      assert.ok(login.http === 400 || login.http === 401, `${JSON.stringify(password)}: ${login.text}`);
      assert.notEqual(login.body.status, '1');
    }
    const bytes = (password: Buffer) => {
      const boundary = 'bb';
      const part = (name: string, value: Buffer) =>
        Buffer.concat([Buffer.from(`--${boundary}\r\ncontent-disposition: form-data; name="${name}"\r\n\r\n`), value, Buffer.from('\r\n')]);
      const parts = [part('email', Buffer.from('bytes@example.com')), part('password', password), part('name', Buffer.from('B'))];
      return form(Buffer.concat([...parts, Buffer.from(`--${boundary}--\r\n`)]), `multipart/form-data; boundary=${boundary}`);
    };
    assertCleanRefusal(await t.raw('SIGN_UP', bytes(Buffer.from([0xff, 0xfe]))), 'a password of bytes that are not UTF-8', 400);
  });

  test('SQL-like text is kept as text: the account works and reads back unchanged', async () => {
    const name = "Robert'); DROP TABLE accounts;--";
    const email = 'o\'brien"--@example.com';
    const password = "' OR ''='";
    const signUp = await t.call('SIGN_UP', { email, password, name });
    assert.equal(signUp.body.status, '1', signUp.text);
    assert.equal(signUp.body.result[0].name, name);
    const login = await t.call('LOGIN', { email, password });
    assert.equal(login.body.result[0].name, name);
    assertCleanRefusal(await t.call('LOGIN', { email: "'OR'1'='1'--@x", password: "' OR ''='" }), 'injection login', 401);
    assert.equal((await t.call('GET_USER_STATS', {}, p.token)).body.status, '1', 'the accounts table is still there');
  });

  test('unknown paths and methods answer 404 in the same JSON shape', async () => {
    for (const [method, route] of [
      ['GET', '/api/nothing'],
      ['DELETE', '/api/user/login'],
      ['GET', '/'],
      ['POST', '/api/leaderboard'],
    ]) {
      const response = await fetch(new URL(route!, t.url), { method });
      const text = await response.text();
      assertCleanRefusal({ http: response.status, body: JSON.parse(text), text }, `${method} ${route}`, 404);
    }
  });

  test('random bytes and damaged forms to every call never get a 500', async () => {
    let seed = 12345;
    const next = () => {
      seed = (seed * 1103515245 + 12345) % 2 ** 31;
      return seed >>> 8;
    };
    const types = [
      'application/x-www-form-urlencoded',
      'application/json',
      'multipart/form-data; boundary=zz',
      'text/plain',
      'application/octet-stream',
    ];
    // A logout with the player's token would end the session every other case goes on using.
    const keys = API_KEYS.filter((k) => k !== 'LOGOUT');
    for (let i = 0; i < 200; i++) {
      const key = keys[next() % keys.length]!;
      const bytes = Buffer.from(Array.from({ length: next() % 300 }, () => next() % 256));
      const init: RequestInit =
        API_CALLS[key].method === 'GET'
          ? { headers: { authorization: `Bearer ${bytes.toString('base64url').slice(0, 40)}` } }
          : {
              method: 'POST',
              headers: { 'content-type': types[next() % types.length]!, authorization: `Bearer ${p.token}` },
              body: bytes,
            };
      const answer = await t.raw(key, init);
      assert.ok(answer.http < 500, `${key} with ${bytes.toString('hex')}: ${answer.http} ${answer.text}`);
    }

    // Valid bodies with a few bytes changed, dropped or repeated reach deeper into the parsers.
    const upload = [
      '--zz\r\ncontent-disposition: form-data; name="session_id"\r\n\r\n',
      p.sessionId,
      '\r\n',
      '--zz\r\ncontent-disposition: form-data; name="sound_content"; filename="myAudio.wav"\r\n',
      'content-type: audio/wav\r\n\r\n',
    ].join('');
    const bodies: [ApiKey, string, Buffer][] = [
      [
        'SEND_AUDIO',
        'multipart/form-data; boundary=zz',
        Buffer.concat([Buffer.from(upload), makeWav(64), Buffer.from('\r\n--zz--\r\n')]),
      ],
      [
        'SIGN_UP',
        'application/x-www-form-urlencoded',
        Buffer.from('email=a%40b.co&password=pw&name=N&device_id=d&device_type=A'),
      ],
      ['UPDATE_USER_COINS', 'application/json', Buffer.from(JSON.stringify({ user_id: p.id, txn_type: 'C', coins: '-1' }))],
    ];
    for (let i = 0; i < 300; i++) {
      const [key, type, valid] = bodies[i % bodies.length]!;
      const bytes = Buffer.from(valid);
      const damaged: number[] = [...bytes];
      for (let n = 1 + (next() % 4); n > 0; n--) {
        const where = next() % damaged.length;
        const how = next() % 3;
        if (how === 0) damaged[where] = next() % 256;
        else if (how === 1) damaged.splice(where, 1 + (next() % 8));
        else damaged.splice(where, 0, ...damaged.slice(where, where + 1 + (next() % 8)));
      }
      const answer = await t.raw(key, {
        method: 'POST',
        headers: { 'content-type': type, authorization: `Bearer ${p.token}` },
        body: Buffer.from(damaged),
      });
      assert.ok(answer.http < 500, `${key} with ${Buffer.from(damaged).toString('hex')}: ${answer.http} ${answer.text}`);
    }
    assert.equal((await t.call('GET_USER_STATS', {}, p.token)).body.status, '1');
  });
});
