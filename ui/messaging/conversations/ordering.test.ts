import { describe, expect, it } from 'vitest';
import type { Conversation } from '../../core/records/types';
import { applyOwnMessage, withMessageSetting, withPinned } from './listUpdates';
import { compareConversations, sortConversations } from './ordering';

const at = (minute: number) => `2024-05-01T08:${String(minute).padStart(2, '0')}:00Z`;
const conv = (id: number, fields: Partial<Conversation> = {}): Conversation & { id: number } => ({ id, type: 'direct', ...fields });
const ids = (list: readonly Conversation[]) => list.map((c) => c.id);

describe('sortConversations', () => {
  it.each<[string, Conversation[], number[]]>([
    [
      'a pinned conversation with an old message stays above one that just got a message',
      [conv(1, { last_message: { id: 9, created_at: at(59) } }), conv(2, { my_pinned: true, last_message: { id: 1, created_at: at(1) } })],
      [2, 1],
    ],
    ['equal activity: larger id first', [conv(3, { updated_at: at(5) }), conv(7, { updated_at: at(5) })], [7, 3]],
    [
      'activity falls back from the last message to updated_at to created_at',
      [conv(1, { created_at: at(30) }), conv(2, { updated_at: at(20), created_at: at(40) }), conv(3, { last_message: { created_at: at(10) }, updated_at: at(50) })],
      [1, 2, 3],
    ],
    ['unreadable times count as 0', [conv(1, { updated_at: 'yesterday' }), conv(2, { updated_at: at(0) })], [2, 1]],
    [
      'a time without a zone is UTC',
      [conv(1, { updated_at: '2024-05-01T08:30:00' }), conv(2, { updated_at: '2024-05-01T10:00:00+02:00' })],
      [1, 2],
    ],
    [
      'pinned among themselves by activity',
      [conv(1, { my_pinned: true, updated_at: at(1) }), conv(2, { updated_at: at(9) }), conv(3, { my_pinned: true, updated_at: at(2) })],
      [3, 1, 2],
    ],
  ])('%s', (_, list, expected) => {
    const sorted = sortConversations(list);
    expect(ids(sorted)).toEqual(expected);
    expect(ids([...list].sort(compareConversations))).toEqual(expected);
  });

  it('answers the same array when already in order, and never changes its input', () => {
    const list = [conv(2, { updated_at: at(9) }), conv(1, { updated_at: at(1) })];
    expect(sortConversations(list)).toBe(list);
    const reversed = [list[1], list[0]];
    expect(ids(sortConversations(reversed))).toEqual([2, 1]);
    expect(ids(reversed)).toEqual([1, 2]);
  });
});

describe('list changes made by the user and own messages', () => {
  const list = [
    conv(1, { my_pinned: true, updated_at: at(1) }),
    conv(2, { updated_at: at(20), unread_count: 3, last_message: { id: 50, created_at: at(20) } }),
    conv(3, { updated_at: at(10), unread_count: 2, last_message: { id: 40, created_at: at(10) } }),
  ];

  it('an own message becomes the last message, moves the entry and clears unread only when visible', () => {
    const hidden = applyOwnMessage(list, { id: 60, conversation_id: 3, created_at: at(30), content: '好' }, null);
    expect(ids(hidden)).toEqual([1, 3, 2]);
    expect(hidden[1]).toMatchObject({ last_message: { id: 60 }, updated_at: at(30), unread_count: 2 });
    const visible = applyOwnMessage(list, { id: 60, conversation_id: 3, created_at: at(30) }, 3);
    expect(visible[1].unread_count).toBe(0);
  });

  it('a late answer for an older send keeps the newer last message', () => {
    const next = applyOwnMessage(list, { id: 45, conversation_id: 2, created_at: at(15), content: '旧' }, null);
    expect(next.find((c) => c.id === 2)?.last_message?.id).toBe(50);
  });

  it('an own message for an unknown conversation changes nothing', () => {
    expect(applyOwnMessage(list, { id: 70, conversation_id: 99, created_at: at(40) }, null)).toBe(list);
  });

  it('pinning moves the entry at once; unpinning moves it back', () => {
    const pinned = withPinned(list, 3, true);
    expect(ids(pinned)).toEqual([3, 1, 2]);
    expect(ids(withPinned(pinned, 3, false))).toEqual([1, 2, 3]);
    expect(withPinned(list, 1, true)).toBe(list);
  });

  it.each([
    ['notify', { my_message_setting: 'notify', my_do_not_disturb: false }],
    ['silent', { my_message_setting: 'silent', my_do_not_disturb: true }],
    ['ignore', { my_message_setting: 'ignore', my_do_not_disturb: true }],
  ] as const)('choosing %s stores its pair in the entry', (setting, fields) => {
    expect(withMessageSetting(list, 2, setting)[1]).toMatchObject(fields);
  });
});
