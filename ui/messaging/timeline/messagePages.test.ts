import { describe, expect, it } from 'vitest';
import { insertMessage } from '../../core/realtime/messageCache';
import {
  cacheOlderCursor,
  flattenPages,
  mergeNewer,
  olderCursor,
  singlePage,
  sortedMessages,
  visibleServerMessages,
  windowPage,
  type MessageCache,
  type MessagePageParam,
} from './messagePages';
import { ids, message, messages, range } from './testMessages';

describe('message pages', () => {
  it.each<[string, number[], MessagePageParam, number | undefined]>([
    ['a full newest page pages back from its first id', range(51, 100), null, 51],
    ['a short newest page is the oldest', range(1, 49), null, undefined],
    ['a full older page pages back', range(1, 50), 51, 1],
    ['an empty page ends paging', [], 10, undefined],
    ['a window that reached the oldest message', range(1, 30), { kind: 'window', target: 5, before: 25, after: 25, olderExhausted: true }, undefined],
    ['a short window with older messages left', range(80, 90), { kind: 'window', target: 85, before: 5, after: 5, olderExhausted: false }, 80],
  ])('%s', (_, pageIds, param, expected) => {
    expect(olderCursor(messages(pageIds), param)).toBe(expected);
  });

  it('flattens newest-first pages oldest first and repairs overlapping pages', () => {
    const cache: MessageCache = { pages: [messages([5, 6, 7]), messages([1, 2, 3])], pageParams: [null, 5] };
    expect(ids(flattenPages(cache))).toEqual([1, 2, 3, 5, 6, 7]);
    const overlapping: MessageCache = { pages: [messages([3, 4, 5]), messages([1, 2, 3])], pageParams: [null, 4] };
    expect(ids(flattenPages(overlapping))).toEqual([1, 2, 3, 4, 5]);
    expect(flattenPages(undefined)).toEqual([]);
  });

  it('keeps the page shape the realtime handler updates: a live message lands in page 0, an old one in its page', () => {
    let cache: MessageCache = { pages: [messages(range(51, 100)), messages(range(1, 50))], pageParams: [null, 51] };
    cache = insertMessage(cache, message(101)) as MessageCache;
    cache = insertMessage(cache, message(30, { content: 'edited' })) as MessageCache;
    expect(ids(flattenPages(cache))).toEqual(range(1, 101));
    expect(cache.pages[1][29].content).toBe('edited');
    expect(cacheOlderCursor(cache)).toBe(1);
  });

  it('shows only messages up to the anchor of a detached list', () => {
    const all = messages([1, 2, 3, 4, 5]);
    expect(visibleServerMessages(all, null)).toBe(all);
    expect(ids(visibleServerMessages(all, 3))).toEqual([1, 2, 3]);
    expect(ids(visibleServerMessages(all, 0))).toEqual([]);
  });

  it('reads answers into sorted unique records and drops invalid entries', () => {
    const answer = [message(3), message(1), { id: 'x' }, null, message(3, { content: 'again' }), { id: -4, conversation_id: 7, content: '' }];
    expect(sortedMessages(answer).map((m) => [m.id, m.content])).toEqual([[1, 'm1'], [3, 'again']]);
  });

  it('records in a window page whether older messages remain', () => {
    expect(windowPage(messages(range(76, 126)), 101, 25, 25).pageParams[0]).toMatchObject({ olderExhausted: false });
    expect(windowPage(messages(range(1, 30)), 5, 25, 25).pageParams[0]).toMatchObject({ olderExhausted: true });
  });

  it.each<[string, number, number[], number | null, number[]]>([
    ['a full step keeps the list detached at the newest received id', 150, range(151, 200), 200, range(101, 200)],
    ['a short step attaches and reveals live messages that arrived meanwhile', 150, range(151, 160), null, [...range(101, 160), 500]],
    ['messages at or below the anchor are ignored', 150, [149, 150], null, [...range(101, 150), 500]],
  ])('merging newer context: %s', (_, anchor, received, nextAnchor, shown) => {
    const window = windowPage(messages([...range(101, 150), 500]), 125, 25, 25);
    const merged = mergeNewer(window, anchor, messages(received), 50);
    expect(merged.anchor).toBe(nextAnchor);
    expect(ids(visibleServerMessages(flattenPages(merged.cache), merged.anchor))).toEqual(shown);
    expect(merged.cache.pages).toHaveLength(1);
  });

  it('turns an attached merge with more history into an ordinary newest page', () => {
    const cache = singlePage(messages(range(101, 150)), 101 as MessagePageParam);
    const merged = mergeNewer(cache, 150, messages(range(151, 160)), 50);
    expect(merged.anchor).toBeNull();
    expect(merged.cache.pageParams).toEqual([null]);
    expect(cacheOlderCursor(merged.cache)).toBe(101);
  });
});
