import { describe, expect, it } from 'vitest';
import type { Message } from '../../core/records/types';
import { reactionChips } from './reactions';
import { juryBadge, levelTitle, senderTag } from './senderLine';

const ranges = [
  { min_level: 1, title: '萌新' },
  { min_level: 5, title: '熟人' },
  { min_level: 10, title: '老友' },
];
const msg = (fields: Partial<Message>): Message => ({ id: 1, conversation_id: 1, type: 'text', content: '', ...fields });

describe('sender tags', () => {
  it.each<[string, Partial<Message>, object, ReturnType<typeof senderTag>]>([
    ['level and own title', { sender_level: 8, sender_title: '画师' }, { isGroup: true }, { text: 'LV8 画师', tone: undefined }],
    ['owner by role', { sender_level: 3, sender_role: 'owner' }, { isGroup: true }, { text: 'LV3 群主', tone: 'owner' }],
    ['admin from the member list', {}, { isGroup: true, memberRole: 'admin' }, { text: '管理员', tone: 'admin' }],
    ['level title', { sender_level: 7 }, { isGroup: true, levelTitlesEnabled: true, levelTitles: ranges }, { text: 'LV7 熟人', tone: undefined }],
    ['level titles switched off', { sender_level: 7 }, { isGroup: true, levelTitles: ranges }, { text: 'LV7', tone: undefined }],
    ['nothing known', {}, { isGroup: true }, null],
    ['direct conversation', { sender_level: 7 }, {}, null],
    ['bot anywhere', { sender: { id: 1, is_bot: true }, sender_level: 7 }, {}, { text: '机器人', tone: 'bot' }],
  ])('%s', (_, fields, options, expected) => {
    expect(senderTag(msg(fields), options)).toEqual(expected);
  });

  it('scans level ranges in order and stops at the first that starts above the level', () => {
    expect([0, 1, 4, 5, 100].map((level) => levelTitle(ranges, level))).toEqual([undefined, '萌新', '萌新', '熟人', '老友']);
    expect(levelTitle([{ min_level: 1, title: 'a' }, { min_level: 'x', title: 'b' }, null], 3)).toBe('a');
  });

  it.each<[unknown, string | undefined]>([
    ['trainee', '见习风纪'],
    ['senior', '资深风纪'],
    ['toString', undefined],
    [5, undefined],
  ])('jury badge %s', (badge, label) => {
    expect(juryBadge({ id: 1, jury_badge: badge })?.label).toBe(label);
  });
});

describe('reaction chips', () => {
  it('keeps positive counts and names the people who reacted', () => {
    expect(
      reactionChips([
        { emoji: '👍', count: 2, reacted_by_me: true, users: [{ id: 1, nickname: '甲' }, { id: 2, username: 'b' }] },
        { emoji: '❤', count: 1, names: ['乙'] },
        { emoji: '😂', count: 3, user_names: ['丙'] },
        { emoji: '🎉', count: 4 },
        { emoji: '😢', count: 0 },
        { emoji: 5, count: 1 },
        null,
      ]),
    ).toEqual([
      { emoji: '👍', count: 2, mine: true, hover: '甲、b' },
      { emoji: '❤', count: 1, mine: false, hover: '乙' },
      { emoji: '😂', count: 3, mine: false, hover: '丙' },
      { emoji: '🎉', count: 4, mine: false, hover: '4 人回应' },
    ]);
    expect(reactionChips('broken')).toEqual([]);
  });
});
