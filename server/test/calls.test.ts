// Every call the game's configuration names reaches its handler, and each answer carries, as
// strings, the members the game reads from it.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { API_CALLS, API_KEYS, type ApiKey } from '../src/api/calls.js';
import {
  type Answer,
  DEVICE,
  type Fields,
  type Player,
  type TestServer,
  at,
  configuredPaths,
  makeWav,
  send,
  signUpPlayer,
  socialForm,
  startServer,
} from './helpers.js';

const RECORD = [
  'token',
  'result.0.email',
  'result.0.name',
  'result.0.id',
  'result.0.user_profile.user_image',
  'result.0.user_profile.coins',
  'result.0.user_profile.xp_level',
  'result.0.user_profile.xp_value',
  'result.0.user_session.session_id',
  'result.0.user_profile.pending_time',
  'result.0.ai_game_result.win',
  'result.0.ai_game_result.lost',
  'result.0.online_game_result.win',
  'result.0.online_game_result.lost',
  'result.0.user_profile.mobile_no',
];
const SOCIAL_RECORD = [...RECORD, 'result.0.mission_details.0.title', 'result.0.mission_details.0.value'];

/** Walks an answer and names every value that is neither a string, an array nor an object. */
function nonStrings(value: unknown, where = ''): string[] {
  if (typeof value === 'string') return [];
  if (Array.isArray(value)) return value.flatMap((v, i) => nonStrings(v, `${where}.${i}`));
  if (value !== null && typeof value === 'object') {
    return Object.entries(value).flatMap(([k, v]) => nonStrings(v, where ? `${where}.${k}` : k));
  }
  return [`${where} = ${JSON.stringify(value)}`];
}

describe('the configured calls', () => {
  let t: TestServer;
  before(async () => {
    t = await startServer();
  });
  after(() => t.close());

  test('the configuration names every call once, with the path the server serves', () => {
    const paths = configuredPaths();
    assert.equal(paths.DOMAIN, 'http://127.0.0.1:4321/api/');
    assert.deepEqual(
      Object.keys(paths)
        .filter((k) => k !== 'DOMAIN')
        .sort(),
      [...API_KEYS].sort(),
    );
    for (const key of API_KEYS) assert.equal(paths[key], API_CALLS[key].path, key);
  });

  test('every configured URL reaches its handler, which answers an empty call itself', async () => {
    for (const key of API_KEYS) {
      const answer = await t.call(key);
      if (API_CALLS[key].session) {
        assert.deepEqual([answer.http, answer.body?.status], [401, '15'], `${key}: ${answer.text}`);
      } else {
        // Guest login needs no fields; the others refuse the empty form.
        assert.equal(answer.http, key === 'GUEST_LOGIN' ? 200 : 400, `${key}: ${answer.text}`);
        assert.notEqual(answer.body?.message, 'No such call', key);
      }
    }
  });
});

describe('what the game reads from each answer', () => {
  let t: TestServer;
  let alice: Player;
  let bob: Player;
  let carolToken: string;
  const answers = new Map<string, Answer>();

  before(async () => {
    t = await startServer();
    alice = await signUpPlayer(t, 'Alice');
    bob = await signUpPlayer(t, 'Bob');
    // Carol's social friends include the social id that Alice connects below.
    const carol = await t.call('SIGN_UP', socialForm(t, 'fb-carol', 'Carol', ['fb-alice', 'fb-nobody']));
    t.clock.now += 1000; // the social login below signs a proof of its own
    carolToken = carol.body.token;
    answers.set('SIGN_UP (social)', carol);
  });
  after(() => t.close());

  const rows: { name: string; key: ApiKey; fields?: () => Fields; token?: () => string; reads: string[] }[] = [
    {
      name: 'SIGN_UP (e-mail)',
      key: 'SIGN_UP',
      fields: () => ({
        email: 'dora@example.com',
        password: 'pw',
        name: 'Dora',
        role: 'user',
        ...DEVICE,
        first_name: 'Dora',
        last_name: '',
      }),
      reads: RECORD,
    },
    { name: 'SIGN_UP (social)', key: 'SIGN_UP', reads: SOCIAL_RECORD },
    {
      name: 'LOGIN (e-mail)',
      key: 'LOGIN',
      fields: () => ({ email: alice.email, password: alice.password, ...DEVICE }),
      reads: RECORD,
    },
    { name: 'LOGIN (social)', key: 'LOGIN', fields: () => socialForm(t, 'fb-carol', 'Carol'), reads: SOCIAL_RECORD },
    { name: 'GUEST_LOGIN', key: 'GUEST_LOGIN', fields: () => DEVICE, reads: RECORD },
    {
      name: 'CONNECT_FB',
      key: 'CONNECT_FB',
      token: () => alice.token,
      fields: () => socialForm(t, 'fb-alice', 'Alice', ['fb-carol']),
      reads: SOCIAL_RECORD,
    },
    {
      name: 'GET_USER_STATS',
      key: 'GET_USER_STATS',
      token: () => bob.token,
      reads: [
        'result.0.ai_game_result.win',
        'result.0.ai_game_result.lost',
        'result.0.online_game_result.win',
        'result.0.online_game_result.lost',
        'result.0.coins',
        'result.0.xp_level',
        'result.0.xp_progress',
        'result.0.pending_time',
      ],
    },
    {
      name: 'UPDATE_BONUS',
      key: 'UPDATE_BONUS',
      token: () => bob.token,
      fields: () => ({ coins: '150' }),
      reads: ['result.0.pending_time', 'result.0.coins'],
    },
    {
      name: 'SAVE_AI_GAME',
      key: 'SAVE_AI_GAME',
      token: () => bob.token,
      fields: () => ({ game_status: 'W', bet_coins: '100' }),
      reads: ['status'],
    },
    {
      name: 'UPDATE_USER_COINS',
      key: 'UPDATE_USER_COINS',
      token: () => bob.token,
      fields: () => ({ user_id: bob.id, txn_type: 'C', coins: '-20' }),
      reads: ['result.user.0.user_profile.coins'],
    },
    {
      name: 'UPDATE_PHONE',
      key: 'UPDATE_PHONE',
      token: () => bob.token,
      fields: () => ({ user_id: bob.id, mobile_no: '5550123456' }),
      reads: ['result.user.0.user_profile.mobile_no'],
    },
    {
      name: 'REQUEST_BUDDY',
      key: 'REQUEST_BUDDY',
      token: () => alice.token,
      fields: () => ({ friend_id: bob.id }),
      reads: ['status'],
    },
    {
      name: 'ACCEPT_BUDDY',
      key: 'ACCEPT_BUDDY',
      token: () => bob.token,
      fields: () => ({ from_user_id: alice.id, to_user_id: bob.id }),
      reads: ['status'],
    },
    {
      name: 'GET_BUDDY',
      key: 'GET_BUDDY',
      token: () => bob.token,
      reads: [
        'result.0.friends.0.first_name',
        'result.0.friends.0.xp_level',
        'result.0.friends.0.friend_id',
        'result.0.friends.0.user_image',
      ],
    },
    {
      name: 'GET_FB_FRIENDS',
      key: 'GET_FB_FRIENDS',
      token: () => carolToken,
      reads: [
        'result.0.friends.0.name',
        'result.0.friends.0.friend_profile.0.user_id',
        'result.0.friends.0.friend_profile.0.xp_level',
        'result.0.friends.0.friend_profile.0.user_image',
      ],
    },
    { name: 'FORGOT_PASSWORD', key: 'FORGOT_PASSWORD', fields: () => ({ email: alice.email }), reads: ['status'] },
    {
      name: 'LEADERBOARD',
      key: 'LEADERBOARD',
      token: () => bob.token,
      reads: ['rem_week_days', 'result.0.user_id', 'result.0.user_full_name', 'result.0.user_image'],
    },
  ];

  test('each answer has "status" "1" and every member the game reads, all values strings', async () => {
    for (const row of rows) {
      let answer = answers.get(row.name);
      if (answer === undefined) {
        answer = await t.call(row.key, row.fields?.() ?? {}, row.token?.());
        // CONNECT_FB hands out a new session; later rows use it.
        if (row.key === 'CONNECT_FB' && answer.body?.token) alice.token = answer.body.token;
        answers.set(row.name, answer);
      }
      assert.equal(answer.http, 200, `${row.name}: ${answer.text}`);
      assert.equal(answer.body.status, '1', `${row.name}: ${answer.text}`);
      for (const member of row.reads) {
        assert.equal(typeof at(answer.body, member), 'string', `${row.name} lacks ${member}: ${answer.text}`);
      }
      assert.deepEqual(nonStrings(answer.body), [], row.name);
    }
  });

  test('the answers agree with each other and with the player who asked', () => {
    const get = (name: string, member: string) => at(answers.get(name)!.body, member);
    assert.equal(get('GET_USER_STATS', 'result.0.coins'), '2000');
    assert.equal(get('UPDATE_BONUS', 'result.0.coins'), '2150');
    assert.equal(get('UPDATE_BONUS', 'result.0.pending_time'), String(4 * 3600));
    assert.equal(get('UPDATE_USER_COINS', 'result.user.0.user_profile.coins'), '2230'); // + 100 for the win, - 20
    assert.equal(get('UPDATE_PHONE', 'result.user.0.user_profile.mobile_no'), '5550123456');
    assert.equal(get('GET_BUDDY', 'result.0.friends.0.friend_id'), alice.id);
    assert.equal(get('GET_BUDDY', 'result.0.friends.0.first_name'), 'Alice');
    assert.equal(get('GET_FB_FRIENDS', 'result.0.friends.0.friend_profile.0.user_id'), alice.id);
    assert.equal((get('GET_FB_FRIENDS', 'result.0.friends') as unknown[]).length, 1, 'only friends who have accounts');
    assert.equal(get('LEADERBOARD', 'result.0.user_id'), bob.id);
    assert.equal(get('LEADERBOARD', 'rem_week_days'), '6', 'a Monday leaves six more days');
    assert.equal(get('LOGIN (e-mail)', 'result.0.email'), alice.email);
    assert.equal(get('SIGN_UP (social)', 'result.0.name'), 'CarolSmith');
  });

  test('pictures in answers are PNG files the server itself serves', async () => {
    const url = at(answers.get('LOGIN (e-mail)')!.body, 'result.0.user_profile.user_image') as string;
    assert.ok(url.startsWith(`${t.url}/api/`), url);
    const response = await fetch(url);
    assert.equal(response.headers.get('content-type'), 'image/png');
    const bytes = Buffer.from(await response.arrayBuffer());
    assert.deepEqual([...bytes.subarray(1, 4)], [...Buffer.from('PNG')]);
    // The social sign-up's own picture URL is not taken over.
    const social = at(answers.get('SIGN_UP (social)')!.body, 'result.0.user_profile.user_image') as string;
    assert.ok(social.startsWith(`${t.url}/api/avatars/`), social);
  });

  test('SEND_AUDIO answers a "filename" that serves the upload back', async () => {
    const form = new FormData();
    form.append('session_id', bob.sessionId);
    const wav = makeWav(4410);
    form.append('sound_content', new Blob([wav], { type: 'audio/wav' }), 'myAudio.wav');
    const answer = await send(t.urlOf('SEND_AUDIO'), {
      method: 'POST',
      headers: { authorization: `Bearer ${bob.token}` },
      body: form,
    });
    assert.equal(answer.body?.status, '1', answer.text);
    assert.deepEqual(nonStrings(answer.body), []);
    const fetched = await fetch(answer.body.filename);
    assert.equal(fetched.status, 200);
    assert.deepEqual(Buffer.from(await fetched.arrayBuffer()), wav);
  });
});
