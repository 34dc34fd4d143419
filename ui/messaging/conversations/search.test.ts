import { describe, expect, it } from 'vitest';
import type { Conversation } from '../../core/records/types';
import { filterConversations } from './search';

const ME = 1;
const list: Array<Conversation & { id: number }> = [
  { id: 11, type: 'group', title: 'Scratch 创作小组', description: '一起做作品', category: '更多兴趣', member_count: 4 },
  {
    id: 12,
    type: 'direct',
    display_title: '老同学',
    direct_user: { id: 7, username: 'bob_k', nickname: 'Bob 小博', email: 'bob@Example.com', bio: '音乐和动画' },
  },
  { id: 13, type: 'direct', members: [{ user_id: ME, user: { id: ME, username: 'me' } }, { user_id: 8, user: { id: 8, username: 'carol' } }] },
];

describe('filterConversations', () => {
  it.each<[string, string, number[]]>([
    ['blank query keeps everything', '   ', [11, 12, 13]],
    ['title, trimmed and case-insensitive', '  scratch ', [11]],
    ['the displayed title includes the member count', '(4)', [11]],
    ['description', '做作品', [11]],
    ['category', '兴趣', [11]],
    ['part of the other user\'s e-mail, though the title does not show it', 'example.COM', [12]],
    ['the other user\'s nickname', '小博', [12]],
    ['the other user\'s bio', '动画', [12]],
    ['the other user\'s id', '7', [12]],
    ['the other user found among the members', 'carol', [13]],
    ['the conversation id', '13', [13]],
    ['no match', 'zzz', []],
  ])('%s', (_, query, expected) => {
    expect(filterConversations(list, query, ME).map((c) => c.id)).toEqual(expected);
  });

  it('does not search the current user in a direct conversation', () => {
    expect(filterConversations(list, 'me', ME).map((c) => c.id)).toEqual([]);
  });
});
