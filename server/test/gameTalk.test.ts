// Talking in a match: chat and its control messages, the video-call handshake and voice messages
// reach the players of the match and no one else.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { type TestServer, makeWav, send } from './helpers.js';
import { type Gamer, gamer, startGameServer, tableMatch } from './gameHelpers.js';

describe('talking in a match', () => {
  let t: TestServer;
  let ann: Gamer;
  let bob: Gamer;
  let outsider: Gamer;
  let gameId: string;
  before(async () => {
    t = await startGameServer();
    [ann, bob, outsider] = await Promise.all(['Ann', 'Bob', 'Out'].map((n) => gamer(t, n)));
    ({ gameId } = await tableMatch([ann, bob], ['R', 'Y'], '5'));
  });
  after(() => t.close());

  const chat = (g: Gamer, imoji: string, message: string, game = gameId) =>
    g.client.emit('req_chat', { ...g.auth, user_id: g.id, game_id: game, message, from_name: 'Not My Name', imoji_id: imoji });
  // A coin change through the backend, as the game's emoji purchase makes it.
  const spend = async (g: Gamer, coins: number) => {
    const answer = await t.call('UPDATE_USER_COINS', { user_id: g.id, txn_type: 'C', coins: String(-coins) }, g.token);
    assert.equal(answer.body.status, '1', answer.text);
  };

  test('chat and its control messages reach both players with the sender named, and nothing of the session', async () => {
    await spend(ann, 20);
    const cases: [string, string][] = [
      ['-1', 'Good luck! 👍'],
      ['3', ''],
      ['-3', '#QueryAllPlayerEntered'],
      ['-4', bob.id],
      ['-5', `A${ann.id}`],
      ['-6', ''],
    ];
    for (const [imoji, message] of cases) {
      chat(ann, imoji, message);
      for (const g of [ann, bob]) {
        assert.deepEqual(await g.client.next('res_chat'), {
          status: '1',
          result: { user_id: ann.id, game_id: gameId, message, from_name: 'Ann', imoji_id: imoji },
        });
      }
    }
    await outsider.client.nothing('res_chat');
  });

  test("chat outside one's match, or with an emoji code out of range, is refused", async () => {
    chat(outsider, '-1', 'hello', gameId);
    assert.equal((await outsider.client.next('res_chat')).status, '0');
    chat(ann, '-7', 'x');
    assert.equal((await ann.client.next('res_chat')).status, '0');
    await bob.client.nothing('res_chat');
  });

  test('an emoji is relayed once for each purchase of its price, without a text', async () => {
    chat(bob, '2', '');
    assert.equal((await bob.client.next('res_chat')).status, '0', 'nothing bought');
    await spend(bob, 19);
    chat(bob, '2', '');
    assert.equal((await bob.client.next('res_chat')).status, '0', 'not the price of an emoji');
    await spend(bob, 20);
    await spend(bob, 20);
    for (const imoji of ['2', '11']) {
      chat(bob, imoji, 'a text the emoji does not carry');
      for (const g of [ann, bob]) {
        const echo = await g.client.next('res_chat');
        assert.equal(echo.status, '1');
        assert.deepEqual([echo.result.imoji_id, echo.result.message], [imoji, '']);
      }
    }
    chat(bob, '2', '');
    assert.equal((await bob.client.next('res_chat')).status, '0', 'both purchases used');
    await ann.client.nothing('res_chat');
  });

  test('a chat text is at most 80 characters and holds no control character', async () => {
    const relayed = ['x'.repeat(80), '😀'.repeat(80), 'Olá, ça va? שלום مرحبا'];
    const refused = ['x'.repeat(81), '😀'.repeat(81), 'bell\u0007', 'tab\tstop', 'next\u0085line', 'half \ud800 a pair'];
    for (const message of relayed) {
      chat(ann, '-1', message);
      for (const g of [ann, bob]) assert.equal((await g.client.next('res_chat')).result.message, message);
    }
    for (const message of refused) {
      chat(ann, '-1', message);
      assert.equal((await ann.client.next('res_chat')).status, '0', JSON.stringify(message));
    }
    await bob.client.nothing('res_chat');
  });

  test('a video call: one password for both players of the match, the answer must carry it', async () => {
    ann.client.emit('req_videocall', { from_user_id: ann.id, to_usr_id: bob.id, game_id: gameId });
    const rings = await Promise.all([ann, bob].map((g) => g.client.next('res_videocall')));
    assert.deepEqual(rings[0], rings[1]);
    const { password } = rings[0].result;
    assert.match(password, /^[0-9a-f]{32}$/);
    assert.deepEqual(rings[0].result, { from_user_id: ann.id, to_usr_id: bob.id, game_id: gameId, password });
    await outsider.client.nothing('res_videocall');

    const answer = (g: Gamer, caller: Gamer, pass: string, status = 'A') =>
      g.client.emit('req_accept_videocall', {
        from_user_id: g.id,
        to_usr_id: caller.id,
        game_id: gameId,
        password: pass,
        accept_status: status,
      });
    answer(bob, ann, 'f'.repeat(32));
    assert.equal((await bob.client.next('res_accept_videocall')).status, '0', 'a wrong password');
    answer(ann, bob, password);
    assert.equal((await ann.client.next('res_accept_videocall')).status, '0', 'the caller cannot answer its own call');
    answer(bob, ann, password);
    for (const g of [ann, bob]) {
      assert.deepEqual((await g.client.next('res_accept_videocall')).result, {
        from_user_id: bob.id,
        to_usr_id: ann.id,
        game_id: gameId,
        accept_status: 'A',
      });
    }
    answer(bob, ann, password);
    assert.equal((await bob.client.next('res_accept_videocall')).status, '0', 'a call is answered once');

    // A new request has a new password; anything but "A" is a refusal.
    bob.client.emit('req_videocall', { from_user_id: bob.id, to_usr_id: ann.id, game_id: gameId });
    const again = (await ann.client.next('res_videocall')).result.password;
    await bob.client.next('res_videocall');
    assert.notEqual(again, password);
    answer(ann, bob, again, 'a');
    assert.equal((await bob.client.next('res_accept_videocall')).result.accept_status, 'R');
  });

  test('a voice message is announced only when it is a recording stored here', async () => {
    const form = new FormData();
    form.append('session_id', ann.sessionId);
    form.append('sound_content', new Blob([makeWav(44100)]), 'myAudio.wav');
    const upload = await send(t.urlOf('SEND_AUDIO'), {
      method: 'POST',
      headers: { authorization: `Bearer ${ann.token}` },
      body: form,
    });
    const url = upload.body.filename as string;

    const announce = (audiofilename: string) =>
      ann.client.emit('req_send_audio', { game_id: gameId, user_id: ann.id, audiofilename });
    for (const foreign of [
      'http://elsewhere.example/api/audio/' + 'a'.repeat(32) + '.wav',
      url.replace(/[0-9a-f]{32}/, 'b'.repeat(32)),
    ]) {
      announce(foreign);
    }
    // A player of no match cannot announce the recording into this one (the players below hear it once,
    // from Ann).
    outsider.client.emit('req_send_audio', { game_id: gameId, user_id: outsider.id, audiofilename: url });
    announce(url);
    for (const g of [ann, bob]) {
      assert.deepEqual(await g.client.next('res_send_audio'), {
        status: '1',
        result: { user_id: ann.id, audio_filename: url, game_id: gameId },
      });
      await g.client.nothing('res_send_audio', 100);
    }
    // The address, the only way to the file, goes to the players of the match alone.
    await outsider.client.nothing('res_send_audio');
  });
});
