// Voice messages: only a well-formed 16-bit PCM WAV of at most 1 MiB and 5.5 s, from a caller whose session id
// matches the token, is stored under a generated name and served back.
import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import { connect } from 'node:net';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { checkWav } from '../src/media/wav.js';
import { HOUR, type Player, type TestServer, makeWav, send, signUpPlayer, startServer } from './helpers.js';

function mutated(change: (wav: Buffer) => Buffer | void): Buffer {
  const wav = makeWav(100);
  return change(wav) ?? wav;
}

describe('WAV check', () => {
  const cases: [string, Buffer, boolean][] = [
    ['the game recording: 5 s of 44.1 kHz mono', makeWav(5 * 44100), true],
    [
      'stereo 16-bit',
      mutated((w) => {
        w.writeUInt16LE(2, 22);
        w.writeUInt32LE(44100 * 4, 28);
        w.writeUInt16LE(4, 32);
      }),
      true,
    ],
    [
      'an extra LIST chunk',
      (() => {
        const base = makeWav(100);
        const list = Buffer.concat([Buffer.from('LIST'), Buffer.from([4, 0, 0, 0]), Buffer.from('INFO')]);
        const out = Buffer.concat([base.subarray(0, 36), list, base.subarray(36)]);
        out.writeUInt32LE(out.length - 8, 4);
        return out;
      })(),
      true,
    ],
    ['not RIFF', mutated((w) => void w.write('RIFX', 0, 'latin1')), false],
    ['not WAVE', mutated((w) => void w.write('AVI ', 8, 'latin1')), false],
    ['8-bit samples', mutated((w) => void w.writeUInt16LE(8, 34)), false],
    ['float samples', mutated((w) => void w.writeUInt16LE(3, 20)), false],
    ['RIFF size too large', mutated((w) => void w.writeUInt32LE(w.length, 4)), false],
    ['data chunk runs past the end', mutated((w) => void w.writeUInt32LE(1000, 40)), false],
    ['inconsistent byte rate', mutated((w) => void w.writeUInt32LE(1234, 28)), false],
    ['half a frame of data', mutated((w) => void w.writeUInt32LE(199, 40)), false],
    ['truncated header', makeWav(100).subarray(0, 30), false],
    ['over 1 MiB', makeWav(600_000), false],
    ['5.5 s of 44.1 kHz mono: the margin', makeWav(5.5 * 44100), true],
    ['a frame more than 5.5 s', makeWav(5.5 * 44100 + 1), false],
    ['6 s of 8 kHz mono, small as it is', makeWav(6 * 8000, 8000), false],
    ['empty', Buffer.alloc(0), false],
  ];
  test('accepts only 16-bit PCM whose chunks fit the file', () => {
    for (const [name, file, ok] of cases) assert.equal(checkWav(file).ok, ok, name);
  });
});

describe('SEND_AUDIO', () => {
  let t: TestServer;
  let p: Player;
  before(async () => {
    t = await startServer();
    p = await signUpPlayer(t);
  });
  after(() => t.close());

  const upload = (file: Buffer, sessionId = p.sessionId, token = p.token) => {
    const form = new FormData();
    form.append('session_id', sessionId);
    form.append('sound_content', new Blob([file]), 'myAudio.wav');
    return send(t.urlOf('SEND_AUDIO'), { method: 'POST', headers: { authorization: `Bearer ${token}` }, body: form });
  };
  const stored = () => readdirSync(path.join(t.dataDir, 'audio'));

  test('a good recording is stored under a generated name and served back unchanged', async () => {
    const wav = makeWav(5 * 44100);
    const answer = await upload(wav);
    assert.equal(answer.body.status, '1', answer.text);
    assert.match(answer.body.filename, /\/api\/audio\/[0-9a-f]{32}\.wav$/);
    assert.ok(!answer.body.filename.includes('myAudio'));
    const served = await fetch(answer.body.filename);
    assert.equal(served.headers.get('content-type'), 'audio/wav');
    assert.deepEqual(Buffer.from(await served.arrayBuffer()), wav);
  });

  test('a bad header, a file over 1 MiB, a wrong session id or no token store nothing', async () => {
    const before = stored().length;
    const other = await signUpPlayer(t);
    const cases: [string, () => Promise<{ http: number; body: any }>, number, string][] = [
      ['bad header', () => upload(mutated((w) => void w.writeUInt16LE(8, 34))), 415, '0'],
      ['text file', () => upload(Buffer.from('hello, this is not audio at all '.repeat(4))), 415, '0'],
      ['too large', () => upload(makeWav(600_000)), 413, '0'],
      ['session id of another session', () => upload(makeWav(100), other.sessionId), 401, '17'],
      ['no token', () => upload(makeWav(100), p.sessionId, ''), 401, '15'],
    ];
    for (const [name, run, http, status] of cases) {
      const answer = await run();
      assert.deepEqual([answer.http, answer.body?.status], [http, status], name);
    }
    assert.equal(stored().length, before);
  });

  test('names that are not generated recordings are not served', async () => {
    for (const name of ['../quillop.sqlite', '%2e%2e%2fquillop.sqlite', `${'0'.repeat(32)}.wav`, 'x.wav']) {
      const answer = await fetch(`${t.url}/api/audio/${name}`);
      assert.equal(answer.status, 404, name);
    }
  });
});

describe('limits on recordings', () => {
  const upload = (t: TestServer, p: Player, file: Buffer) => {
    const form = new FormData();
    form.append('session_id', p.sessionId);
    form.append('sound_content', new Blob([file]), 'myAudio.wav');
    return send(t.urlOf('SEND_AUDIO'), { method: 'POST', headers: { authorization: `Bearer ${p.token}` }, body: form });
  };
  const stored = (t: TestServer) => readdirSync(path.join(t.dataDir, 'audio'));

  test('a player uploads so many a minute and holds so much; the others are not held back', async () => {
    const t = await startServer({ QUILLOP_UPLOADS_PER_MINUTE: '3', QUILLOP_UPLOAD_QUOTA_MIB: '1' });
    try {
      const [ann, bob] = [await signUpPlayer(t), await signUpPlayer(t)];
      const small = makeWav(1000);
      const statuses = [];
      for (let i = 0; i < 4; i++) statuses.push((await upload(t, ann, small)).http);
      assert.deepEqual(statuses, [200, 200, 200, 429], 'three a minute');
      assert.equal((await upload(t, bob, small)).http, 200, 'another player has an allowance of their own');
      t.clock.now += 60_000;
      assert.equal((await upload(t, ann, small)).http, 200, 'a new minute');

      const large = makeWav(200_000); // 400 KB
      t.clock.now += 60_000;
      assert.deepEqual([(await upload(t, bob, large)).http, (await upload(t, bob, large)).http], [200, 200]);
      const over = await upload(t, bob, large);
      assert.deepEqual([over.http, over.body.status], [429, '0'], 'a third would pass 1 MiB');
      assert.equal(stored(t).length, 7);
    } finally {
      await t.close();
    }
  });

  test('recordings are removed once older than their keeping time, and no longer served', async () => {
    const t = await startServer({ QUILLOP_RECORDING_HOURS: '1' });
    try {
      const p = await signUpPlayer(t);
      const old = (await upload(t, p, makeWav(100))).body.filename as string;
      assert.equal((await fetch(old)).status, 200);
      t.clock.now += HOUR + 1000;
      assert.equal((await fetch(old)).status, 404, 'past its time it is not served');
      const fresh = (await upload(t, p, makeWav(100))).body.filename as string;
      assert.deepEqual(stored(t), [path.basename(fresh)], 'the old file is gone from the disk');
      assert.equal((await fetch(fresh)).status, 200);
    } finally {
      await t.close();
    }
  });

  test('a recording is streamed whole, and an address runs so many downloads at once', async () => {
    const t = await startServer({ QUILLOP_DOWNLOADS_PER_ADDRESS: '2' });
    try {
      const p = await signUpPlayer(t);
      // The longest recording at the highest rate: 5 s at 96 kHz, almost 1 MB.
      const wav = makeWav(480_000, 96_000);
      const url = new URL((await upload(t, p, wav)).body.filename as string);
      // Three downloads asked for at once (pipelined on one connection, so all arrive together):
      // two are served, the third is refused while they run.
      const socket = connect(Number(url.port), url.hostname);
      socket.write(`GET ${url.pathname} HTTP/1.1\r\nhost: x\r\n\r\n`.repeat(3));
      const statuses = await new Promise<number[]>((resolve, reject) => {
        let data = Buffer.alloc(0);
        socket.on('error', reject);
        socket.on('data', (chunk) => {
          data = Buffer.concat([data, chunk]);
          const found: number[] = [];
          let at = 0;
          for (;;) {
            const end = data.indexOf('\r\n\r\n', at);
            if (end < 0) break;
            const head = data.toString('latin1', at, end);
            const length = Number(/content-length: (\d+)/i.exec(head)?.[1] ?? 0);
            if (data.length < end + 4 + length) break;
            found.push(Number(head.slice(9, 12)));
            at = end + 4 + length;
          }
          if (found.length === 3) resolve(found);
        });
      });
      socket.destroy();
      assert.deepEqual(statuses, [200, 200, 429]);
      const served = await fetch(url);
      assert.equal(served.status, 200);
      assert.equal(served.headers.get('content-length'), String(wav.length));
      assert.deepEqual(Buffer.from(await served.arrayBuffer()), wav);
    } finally {
      await t.close();
    }
  });
});
