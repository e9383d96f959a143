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

  test('chat and its control messages reach both players with the sender named, and nothing of the session', async () => {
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
    announce(url);
    for (const g of [ann, bob]) {
      assert.deepEqual(await g.client.next('res_send_audio'), {
        status: '1',
        result: { user_id: ann.id, audio_filename: url, game_id: gameId },
      });
      await g.client.nothing('res_send_audio', 100);
    }
  });
});
