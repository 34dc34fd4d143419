import { describe, expect, it, vi } from 'vitest';
import { locateFirstUnread, type FirstUnreadFetchers } from './firstUnread';
import type { ServerMessage } from './messagePages';
import { ids, messages, range } from './testMessages';
import {
  dividerInitiallySeen,
  dividerTarget,
  resolveSnapshot,
  takeUnreadSnapshot,
  unreadHintLabel,
  type UnreadSnapshot,
} from './unreadDivider';

const snapshot = (count: number, lastReadId: number | null, knownId: number | null = null): UnreadSnapshot => ({
  count,
  lastReadId,
  knownId,
  resolved: false,
});

describe('unread snapshot and divider', () => {
  it('reads the count and the last-read id from the conversation, else from the own member entry', () => {
    expect(takeUnreadSnapshot({ unread_count: 4.7, my_last_read_message_id: 90 }, undefined, 1)).toMatchObject({ count: 4, lastReadId: 90 });
    expect(takeUnreadSnapshot({ unread_count: -3 }, [{ user_id: 1, last_read_message_id: 12 }], 1)).toMatchObject({ count: 0, lastReadId: 12 });
    expect(takeUnreadSnapshot({ members: [{ user_id: 1, last_read_message_id: 7 }] }, undefined, 1).lastReadId).toBe(7);
    expect(takeUnreadSnapshot(undefined, undefined, null)).toEqual({ count: 0, lastReadId: null, knownId: null, resolved: false });
  });

  it.each<[string, UnreadSnapshot, number[], number | null]>([
    ['7 unread: before the first message above the last-read id', snapshot(7, 93), range(51, 100), 94],
    ['12 unread without a last-read id and 50 loaded: before the 12th from the end', resolveSnapshot(snapshot(12, null), messages(range(51, 100))), range(51, 100), 89],
    ['no unread: none', snapshot(0, 93), range(51, 100), null],
    ['the first unread is not loaded: none', snapshot(80, 20), range(51, 100), null],
    ['no last-read id and more unread than loaded: none', resolveSnapshot(snapshot(60, null), messages(range(51, 100))), range(51, 100), null],
    ['everything read up to the newest: none', snapshot(2, 100), range(51, 100), null],
    ['an empty list: none', snapshot(5, 10), [], null],
    ['a known first unread that is displayed wins', snapshot(5, 60, 70), range(51, 100), 70],
  ])('%s', (_, snap, shown, expected) => {
    expect(dividerTarget(snap, messages(shown))).toBe(expected);
  });

  it('resolves once, and only when there are rows', () => {
    const empty = resolveSnapshot(snapshot(3, null), []);
    expect(empty.resolved).toBe(false);
    const resolved = resolveSnapshot(empty, messages(range(1, 10)));
    expect(resolved).toMatchObject({ resolved: true, knownId: 8 });
    expect(resolveSnapshot(resolved, messages(range(1, 20)))).toBe(resolved);
  });

  it.each([
    [7, true, '7 条新消息'],
    [12, false, '12 条新消息'],
    [999, false, '999 条新消息'],
    [1200, false, '999+ 条新消息'],
  ])('%i unread: seen from the start %s, hint "%s"', (count, seen, label) => {
    expect(dividerInitiallySeen(snapshot(count, null))).toBe(seen);
    expect(unreadHintLabel(count)).toBe(label);
  });
});

/** A conversation of messages 1..newest served in pages of 50 and windows. */
function serverOf(newest: number, fail = false) {
  const all = messages(range(1, newest));
  const fetchers: FirstUnreadFetchers = {
    context: vi.fn(async (id: number, before: number, after: number) => {
      if (fail) throw new Error('offline');
      return [...all.filter((m) => m.id < id).slice(-before), ...all.filter((m) => m.id >= id).slice(0, after + 1)];
    }),
    olderPage: vi.fn(async (beforeId: number | null) => {
      if (fail) throw new Error('offline');
      return all.filter((m) => beforeId === null || m.id < beforeId).slice(-50);
    }),
  };
  return fetchers;
}

describe('locating the first unread message', () => {
  it('asks for a window around the last-read id and targets the first message above it', async () => {
    const fetchers = serverOf(3000);
    const result = await locateFirstUnread(snapshot(40, 2500), [], true, fetchers);
    expect(fetchers.context).toHaveBeenCalledWith(2500, 6, 50);
    expect(result).toMatchObject({ kind: 'window', targetId: 2501, param: { target: 2500, olderExhausted: false } });
  });

  it('reports a missing first unread message', async () => {
    const result = await locateFirstUnread(snapshot(3, 3000), [], true, serverOf(3000));
    expect(result).toEqual({ kind: 'not-found' });
  });

  it('with 1200 unread and no last-read id pages back 20 times and lands on the oldest collected message', async () => {
    const fetchers = serverOf(3000);
    const shown: ServerMessage[] = messages(range(2951, 3000));
    const result = await locateFirstUnread(snapshot(1200, null), shown, true, fetchers);
    expect(fetchers.olderPage).toHaveBeenCalledTimes(20);
    expect(result.kind).toBe('window');
    if (result.kind !== 'window') return;
    expect(result.targetId).toBe(1951);
    expect(result.knownId).toBe(1951);
    expect(ids(result.messages)).toEqual(range(1951, 2000));
  });

  it('stops once enough are collected and windows from the target when nothing before it was collected', async () => {
    const fetchers = serverOf(120);
    const result = await locateFirstUnread(snapshot(100, null), [], false, fetchers);
    expect(fetchers.olderPage).toHaveBeenCalledTimes(2);
    if (result.kind !== 'window') throw new Error('expected a window');
    expect(result.targetId).toBe(21);
    expect(ids(result.messages)).toEqual(range(21, 70));
    expect(result.param.olderExhausted).toBe(false);
  });

  it('passes request failures on', async () => {
    await expect(locateFirstUnread(snapshot(12, null), [], false, serverOf(100, true))).rejects.toThrow('offline');
  });
});
