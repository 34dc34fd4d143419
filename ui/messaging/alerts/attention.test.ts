import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ATTENTION_INTERVAL_MS, AttentionRequester, type AttentionDeps } from './attention';

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(1_700_000_000_000);
});
afterEach(() => vi.useRealTimers());

function requester(over: Partial<AttentionDeps> = {}) {
  const calls = { flash: 0, dock: 0 };
  const deps: AttentionDeps = {
    isDesktop: () => true,
    documentActive: () => false,
    now: () => Date.now(),
    flashTray: async () => {
      calls.flash += 1;
    },
    isWindowFocused: async () => false,
    requestUserAttention: async () => {
      calls.dock += 1;
    },
    ...over,
  };
  return { attention: new AttentionRequester(deps), calls };
}

describe('requestAttention', () => {
  it('merges twenty messages within one second into one request', async () => {
    const { attention, calls } = requester();
    for (let i = 0; i < 20; i += 1) {
      attention.request();
      vi.advanceTimersByTime(50);
    }
    await vi.runAllTimersAsync();
    expect(calls).toEqual({ flash: 1, dock: 1 });
  });

  it('drops a request 1199 ms after the last one and takes one at 1200 ms', async () => {
    const { attention, calls } = requester();
    expect(attention.request()).toBe(true);
    vi.advanceTimersByTime(ATTENTION_INTERVAL_MS - 1);
    expect(attention.request()).toBe(false);
    vi.advanceTimersByTime(1);
    expect(attention.request()).toBe(true);
    // The interval counts from the last request that went out, not from dropped ones.
    vi.advanceTimersByTime(ATTENTION_INTERVAL_MS - 1);
    expect(attention.request()).toBe(false);
    await vi.runAllTimersAsync();
    expect(calls.flash).toBe(2);
  });

  it.each([
    ['outside the desktop shell', { isDesktop: () => false }],
    ['while the document has focus and is visible', { documentActive: () => true }],
  ])('does nothing %s, and does not start the interval', async (_name, over) => {
    const { attention, calls } = requester(over);
    expect(attention.request()).toBe(false);
    await vi.runAllTimersAsync();
    expect(calls).toEqual({ flash: 0, dock: 0 });
  });

  it('leaves the page request out when the shell window is focused', async () => {
    const { attention, calls } = requester({ isWindowFocused: async () => true });
    attention.request();
    await vi.runAllTimersAsync();
    expect(calls).toEqual({ flash: 1, dock: 0 });
  });

  it('swallows shell failures, thrown or rejected', async () => {
    const { attention } = requester({
      flashTray: () => Promise.reject('没有窗口'),
      isWindowFocused: () => {
        throw new Error('bridge gone');
      },
    });
    expect(attention.request()).toBe(true);
    await vi.runAllTimersAsync();
    const second = requester({ flashTray: () => { throw new Error('x'); }, isWindowFocused: () => Promise.reject(new Error('y')) });
    expect(second.attention.request()).toBe(true);
    await vi.runAllTimersAsync();
  });
});
