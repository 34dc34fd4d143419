import { describe, expect, it } from 'vitest';
import { reconnectDelay } from './backoff';
import { CoalescedReloads } from './coalescedReloads';
import { RecentKeys } from './recentKeys';
import { realtimeSocketUrl } from './socketAddress';
import { ManualTimers } from './testSupport';

describe('reconnectDelay', () => {
  it('doubles from 1 s up to the 30 s cap, with 0–499 ms of jitter', () => {
    const bases = [1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000];
    bases.forEach((base, attempt) => {
      expect(reconnectDelay(attempt, () => 0)).toBe(base);
      expect(reconnectDelay(attempt, () => 0.999999)).toBe(base + 499);
    });
    expect(reconnectDelay(60, () => 0.5)).toBe(30250);
  });

  it('keeps the jitter in bounds whatever the random source answers', () => {
    for (const value of [-1, 1, 7, Number.NaN, Number.POSITIVE_INFINITY]) {
      const delay = reconnectDelay(0, () => value);
      expect(delay).toBeGreaterThanOrEqual(1000);
      expect(delay).toBeLessThanOrEqual(1499);
    }
  });
});

describe('realtimeSocketUrl', () => {
  it.each([
    ['ws://host/ws', 'ws://host/ws?token=abc'],
    ['wss://host/ws?token=old&v=2', 'wss://host/ws?token=abc&v=2'],
    ['wss://host:8443/ws?v=2', 'wss://host:8443/ws?v=2&token=abc'],
  ])('%s becomes %s', (base, expected) => {
    expect(realtimeSocketUrl(base, 'abc')).toBe(expected);
  });

  it('encodes the token', () => {
    expect(realtimeSocketUrl('ws://host/ws', 'a&b=c d')).toBe('ws://host/ws?token=a%26b%3Dc+d');
  });
});

describe('RecentKeys', () => {
  it('reports repeats and forgets the oldest beyond its limit', () => {
    const keys = new RecentKeys(3);
    expect(['1:1', '1:2', '1:3'].map((key) => keys.add(key))).toEqual([true, true, true]);
    expect(keys.add('1:2')).toBe(false);
    expect(keys.add('1:4')).toBe(true);
    expect(keys.has('1:1')).toBe(false);
    expect(keys.size).toBe(3);
    expect(keys.add('1:1')).toBe(true);
  });
});

describe('CoalescedReloads', () => {
  it('runs one reload per key 150 ms after the first request', () => {
    const timers = new ManualTimers();
    const reloads = new CoalescedReloads(timers);
    const runs: string[] = [];
    reloads.request('a', () => runs.push('a1'));
    timers.advance(100);
    reloads.request('a', () => runs.push('a2'));
    reloads.request('b', () => runs.push('b1'));
    timers.advance(49);
    expect(runs).toEqual([]);
    timers.advance(1);
    expect(runs).toEqual(['a1']);
    timers.advance(100);
    expect(runs).toEqual(['a1', 'b1']);
    reloads.request('a', () => runs.push('a3'));
    reloads.cancelAll();
    timers.advance(1000);
    expect(runs).toEqual(['a1', 'b1']);
  });
});
