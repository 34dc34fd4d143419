import { beforeEach, describe, expect, it } from 'vitest';
import type { Conversation } from '../../core/records/types';
import {
  applyReadAnswer,
  applyReadWatermarks,
  clearReadWatermarks,
  clearUnreadInList,
  raiseReadWatermark,
  readWatermark,
} from './readWatermark';

const conversation = (id: number, lastId: number | null, unread: number, mention: 'me' | 'all' | null = null): Conversation => ({
  id,
  last_message: lastId === null ? null : { id: lastId },
  unread_count: unread,
  mention_pending: mention,
});

describe('read watermark', () => {
  beforeEach(() => clearReadWatermarks());

  it('only moves up, taking the largest candidate', () => {
    expect(raiseReadWatermark(1, 10, 12, null)).toBe(12);
    expect(raiseReadWatermark(1, 11)).toBe(12);
    expect(raiseReadWatermark(1, undefined, 20)).toBe(20);
    expect(readWatermark(1)).toBe(20);
    expect(raiseReadWatermark(2, null, undefined)).toBeUndefined();
    expect(readWatermark(2)).toBeUndefined();
  });

  it.each<[string, Conversation, number | undefined, boolean]>([
    ['a badge at the watermark is cleared', conversation(1, 10, 3), 10, true],
    ['a mention mark at the watermark is cleared', conversation(1, 10, 0, 'me'), 10, true],
    ['a badge below the watermark is cleared', conversation(1, 8, 1, 'all'), 10, true],
    ['a message newer than the watermark keeps its badge', conversation(1, 11, 1), 10, false],
    ['no watermark keeps the badge', conversation(1, 10, 3), undefined, false],
    ['a conversation without a last message is cleared', conversation(1, null, 2), 10, true],
  ])('on a list reload: %s', (_, entry, mark, cleared) => {
    const marks = new Map<number, number>(mark === undefined ? [] : [[1, mark]]);
    const list = [entry, conversation(2, 5, 4)];
    const next = applyReadWatermarks(list, marks);
    if (!cleared) {
      expect(next).toBe(list);
      return;
    }
    expect(next[0]).toMatchObject({ unread_count: 0, mention_pending: null });
    expect(next[1]).toBe(list[1]);
  });

  it('clears the list entry at once and keeps a clear list as it is', () => {
    const list = [conversation(1, 10, 3, 'me'), conversation(2, 5, 0)];
    const cleared = clearUnreadInList(list, 1);
    expect(cleared[0]).toMatchObject({ unread_count: 0, mention_pending: null });
    expect(cleared[1]).toBe(list[1]);
    expect(clearUnreadInList(cleared, 1)).toBe(cleared);
    expect(clearUnreadInList(list, 99)).toBe(list);
  });

  it.each<[string, Conversation, unknown, 'me' | 'all' | null]>([
    ['takes a pending mention while unread messages remain', conversation(1, 10, 2), { mention_pending: 'me' }, 'me'],
    ['ignores it once the list shows nothing unread', conversation(1, 10, 0), { mention_pending: 'all' }, null],
    ['ignores an answer without a mention', conversation(1, 10, 2, 'all'), { mention_pending: null }, 'all'],
    ['ignores an unknown value', conversation(1, 10, 2), { mention_pending: 'everyone' }, null],
    ['ignores an answer that is not an object', conversation(1, 10, 2), 'ok', null],
  ])('a read answer %s', (_, entry, answer, expected) => {
    expect(applyReadAnswer([entry], 1, answer)[0].mention_pending ?? null).toBe(expected);
  });
});
