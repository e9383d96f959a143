// Malformed input of every kind gets an error status with a JSON "status", never a 500, a stack
// trace or a crash; SQL-like text is stored and compared as plain text.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { API_CALLS, API_KEYS, type ApiKey } from '../src/api/calls.js';
import { type Answer, type Player, type TestServer, makeWav, signUpPlayer, startServer } from './helpers.js';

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

  const form = (body: string, type = 'application/x-www-form-urlencoded'): RequestInit => ({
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
    for (let i = 0; i < 200; i++) {
      const key = API_KEYS[next() % API_KEYS.length]!;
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
