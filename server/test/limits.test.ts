// The in-memory limits: attempts counted per key in fixed windows, and entries that expire in the
// order they were made, let go of as time passes rather than when the table is full.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { ExpiringMap } from '../src/auth/expiringMap.js';
import { RateLimiter } from '../src/auth/rateLimit.js';
import { MemoryUsedProofs } from '../src/auth/socialProof.js';

describe('rate limiter', () => {
  test('counts each key in its own window, which starts at its first attempt', () => {
    const clock = { now: 0 };
    const limiter = new RateLimiter(2, 1000, () => clock.now);
    assert.deepEqual([limiter.take('a'), limiter.take('a'), limiter.take('a')], [true, true, false]);
    assert.ok(limiter.exhausted('a'));
    clock.now = 500;
    assert.deepEqual([limiter.take('b'), limiter.exhausted('b')], [true, false]);
    clock.now = 1000;
    assert.deepEqual([limiter.exhausted('a'), limiter.take('a')], [false, true], "a's window has ended");
    assert.equal(limiter.take('b'), true);
    assert.equal(limiter.take('b'), false, "b's window is still open");
  });

  test('lets go of the windows that have ended, long before the table is large', () => {
    const clock = { now: 0 };
    const limiter = new RateLimiter(20, 60_000, () => clock.now);
    for (let i = 0; i < 50_000; i++) limiter.take(`198.51.${i >> 8}.${i & 255}`);
    assert.equal(limiter.size, 50_000);
    clock.now = 30_000;
    limiter.take('203.0.113.1');
    assert.equal(limiter.size, 50_001);
    clock.now = 60_000;
    limiter.take('203.0.113.2');
    assert.equal(limiter.size, 2, 'only the windows still open are kept');
  });
});

describe('expiring entries', () => {
  test('an entry set again lives from its new time, and the others expire around it', () => {
    const clock = { now: 0 };
    const map = new ExpiringMap<number>(100, () => clock.now);
    map.set('x', 1);
    clock.now = 50;
    map.set('y', 2);
    map.set('x', 3);
    clock.now = 120;
    assert.deepEqual([map.get('x'), map.get('y'), map.size], [3, 2, 2]);
    clock.now = 150;
    assert.deepEqual([map.get('x'), map.get('y'), map.size], [undefined, undefined, 0]);
  });

  test('a used social proof is remembered for as long as it could still be accepted', () => {
    const clock = { now: 0 };
    const used = new MemoryUsedProofs(300, () => clock.now);
    assert.equal(used.use('p'), true);
    assert.equal(used.use('p'), false);
    clock.now = 600_000; // a proof first used at the start of its age is accepted until here
    assert.equal(used.use('p'), false);
    clock.now = 601_000;
    assert.equal(used.use('p'), true);
  });
});
