import { describe, expect, it } from 'vitest';
import type { Conversation, Message } from '../records/types';
import {
  applyIncomingMessage,
  clearReadBadge,
  compareConversations,
  effectiveMessageSetting,
  mergeConversation,
} from './conversationList';

const msg = (conversation_id: number, id: number, created_at: string): Message & { id: number; conversation_id: number } => ({
  conversation_id,
  id,
  created_at,
  content: `m${id}`,
});

const conv = (id: number, minute: number, extra: Partial<Conversation> = {}): Conversation => ({
  id,
  last_message: msg(id, id * 10, `2024-05-01T08:${String(minute).padStart(2, '0')}:00`),
  updated_at: `2024-05-01T08:${String(minute).padStart(2, '0')}:00`,
  unread_count: 0,
  mention_pending: null,
  ...extra,
});

describe('effectiveMessageSetting', () => {
  it.each([
    [{}, 'notify'],
    [{ my_message_setting: 'ignore', my_do_not_disturb: true }, 'ignore'],
    [{ my_message_setting: 'notify', my_do_not_disturb: true }, 'silent'],
    [{ my_message_setting: 'silent' }, 'silent'],
  ] as const)('%o is %s', (fields, expected) => {
    expect(effectiveMessageSetting(fields as Conversation)).toBe(expected);
  });
});

describe('ordering', () => {
  it('puts pinned first, then newest activity, then the larger id', () => {
    const list = [conv(1, 5), conv(2, 9), conv(3, 1, { my_pinned: true }), conv(4, 9)];
    expect(list.sort(compareConversations).map((c) => c.id)).toEqual([3, 4, 2, 1]);
  });

  it('falls back from the last message time to updated_at and created_at', () => {
    const list: Conversation[] = [
      { id: 1, created_at: '2024-05-01T10:00:00' },
      { id: 2, updated_at: '2024-05-01T09:00:00+08:00', created_at: '2024-05-01T11:00:00' },
      { id: 3, last_message: { id: 1, created_at: 'nonsense' }, updated_at: '2024-05-01T09:30:00' },
    ];
    expect(list.sort(compareConversations).map((c) => c.id)).toEqual([1, 3, 2]);
  });
});

describe('applyIncomingMessage', () => {
  const list = [conv(1, 30), conv(2, 20), conv(3, 10, { unread_count: 2, mention_pending: 'me' })];

  it('makes a fresh message the last one, counts it and moves the entry up', () => {
    const next = applyIncomingMessage(list, msg(3, 99, '2024-05-01T08:40:00'), null, true, 'all');
    expect(next.map((c) => c.id)).toEqual([3, 1, 2]);
    expect(next[0]).toMatchObject({ unread_count: 3, mention_pending: 'me', updated_at: '2024-05-01T08:40:00' });
    expect(next[0].last_message?.id).toBe(99);
    expect(next[1]).toBe(list[0]);
    expect(list[2].unread_count).toBe(2);
  });

  it('stays below a pinned conversation', () => {
    const pinned = [conv(1, 0, { my_pinned: true }), conv(2, 20)];
    const next = applyIncomingMessage(pinned, msg(2, 99, '2024-05-01T09:00:00'), null, true, null);
    expect(next.map((c) => c.id)).toEqual([1, 2]);
  });

  it('keeps the visible conversation at zero unread and no mention', () => {
    const next = applyIncomingMessage(list, msg(3, 99, '2024-05-01T08:40:00'), 3, true, 'me');
    expect(next[0]).toMatchObject({ id: 3, unread_count: 0, mention_pending: null });
  });

  it('does not count a message that is not fresh, and leaves an older message out of last_message', () => {
    const older = applyIncomingMessage(list, msg(1, 5, '2024-05-01T07:00:00'), null, false, null);
    expect(older).toBe(list);
    const counted = applyIncomingMessage(list, msg(2, 5, '2024-05-01T07:00:00'), null, true, 'me');
    expect(counted[1]).toMatchObject({ unread_count: 1, mention_pending: 'me' });
    expect(counted[1].last_message?.id).toBe(20);
  });

  it('merges a repeat of the last message and changes nothing when it is identical', () => {
    const same = applyIncomingMessage(list, { ...list[0].last_message! } as never, null, false, null);
    expect(same).toBe(list);
    const edited = applyIncomingMessage(list, { conversation_id: 1, id: 10, reactions: [] }, null, false, null);
    expect(edited[0].last_message).toMatchObject({ id: 10, content: 'm10', reactions: [] });
  });

  it('ignores a conversation that is not in the list', () => {
    expect(applyIncomingMessage(list, msg(8, 1, '2024-05-01T09:00:00'), null, true, null)).toBe(list);
  });
});

describe('other list updates', () => {
  const list = [conv(1, 30, { unread_count: 4, mention_pending: 'all' })];

  it('clears the badge unless the last message is newer than the read mark', () => {
    expect(clearReadBadge(list, 1, 9)).toBe(list);
    expect(clearReadBadge(list, 1, 10)[0]).toMatchObject({ unread_count: 0, mention_pending: null });
  });

  it('merges fields but keeps the id', () => {
    const next = mergeConversation(list, 1, { title: 'new', id: 77 });
    expect(next[0]).toMatchObject({ id: 1, title: 'new' });
    expect(mergeConversation(next, 1, { title: 'new' })).toBe(next);
  });
});
