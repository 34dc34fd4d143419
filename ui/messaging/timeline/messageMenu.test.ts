import { beforeEach, describe, expect, it } from 'vitest';
import { canRecall, menuEntries, type MenuFacts } from './messageMenu';
import { quickReactions, readRecentReactions, rememberReaction, withRecentReaction } from './reactionRecent';
import { message } from './testMessages';

const facts = (over: Partial<MenuFacts> = {}): MenuFacts => ({
  currentUserId: 1,
  isGroup: false,
  canManage: false,
  pictureAddress: null,
  hasTodo: false,
  isTodo: false,
  hasReport: true,
  ...over,
});

const labels = (entries: ReturnType<typeof menuEntries>) => entries.map((e) => (e.disabled ? `(${e.label})` : e.label));

describe('message menu', () => {
  it.each<[string, ReturnType<typeof message>, Partial<MenuFacts>, string[]]>([
    ['own text in a direct chat', message(5, { sender_id: 1 }), {}, ['复制', '引用', '转发', '多选', '收藏', '撤回', '删除', '举报']],
    ['another user\'s text', message(5), {}, ['复制', '引用', '转发', '多选', '收藏', '删除', '举报']],
    ['a picture right-clicked on the picture', message(5, { type: 'image', content: 'https://a.example/p.png' }), { pictureAddress: 'https://a.example/p.png' }, ['添加到表情', '引用', '转发', '多选', '收藏', '删除', '举报']],
    ['a recalled message', message(5, { recalled_at: '2024-05-01T00:00:00Z' }), {}, ['(复制)', '(引用)', '(转发)', '(多选)', '收藏', '删除', '(举报)']],
    ['a system message', message(5, { type: 'system' }), {}, ['复制', '收藏', '删除']],
    ['a bookmarked message in a group managed by the user', message(5, { bookmarked_by_me: true, featured: true }), { isGroup: true, canManage: true, hasTodo: true }, ['复制', '引用', '转发', '多选', '取消收藏', '取消精华', '设为群待办', '撤回', '删除', '举报']],
    ['a red packet', message(5, { type: 'red_packet', metadata: { red_packet: { id: 1 } } }), {}, ['复制', '引用', '收藏', '删除', '举报']],
  ])('%s', (_, entry, over, expected) => {
    expect(labels(menuEntries(entry, facts(over)))).toEqual(expected);
  });

  it('lets only the sender or a group manager recall', () => {
    expect(canRecall(message(5, { sender_id: 1 }), facts())).toBe(true);
    expect(canRecall(message(5), facts({ isGroup: true, canManage: true }))).toBe(true);
    expect(canRecall(message(5), facts({ isGroup: false, canManage: true }))).toBe(false);
    expect(canRecall(message(5, { sender_id: 1, recalled_at: 'x' }), facts())).toBe(false);
  });
});

describe('recent reactions', () => {
  const store = new Map<string, string>();
  beforeEach(() => {
    store.clear();
    Object.defineProperty(globalThis, 'localStorage', {
      configurable: true,
      value: { getItem: (k: string) => store.get(k) ?? null, setItem: (k: string, v: string) => void store.set(k, v), removeItem: (k: string) => void store.delete(k) },
    });
  });

  it('moves a reaction to the front, keeps 16, and stores them', () => {
    const many = Array.from({ length: 16 }, (_, i) => String.fromCodePoint(0x1f600 + i));
    expect(withRecentReaction(many, '🔥')).toHaveLength(16);
    expect(withRecentReaction(many, many[5])[0]).toBe(many[5]);
    rememberReaction('👍');
    rememberReaction('🎉');
    rememberReaction('👍');
    expect(JSON.parse(store.get('wexachat.desktop.reactionRecent')!)).toEqual(['👍', '🎉']);
    expect(readRecentReactions()).toEqual(['👍', '🎉']);
  });

  it.each([
    ['not JSON', '{oops', []],
    ['not a list', '{"a":1}', []],
    ['mixed entries', '["👍", 3, "", "👍", "🎉"]', ['👍', '🎉']],
  ])('reads a stored value that is %s', (_, raw, expected) => {
    store.set('wexachat.desktop.reactionRecent', raw);
    expect(readRecentReactions()).toEqual(expected);
  });

  it('fills the quick row with the defaults, six in all, without duplicates', () => {
    expect(quickReactions([])).toEqual(['😂', '😘', '❔', '🤔', '😡', '😭']);
    expect(quickReactions(['👍', '😂'])).toEqual(['👍', '😂', '😘', '❔', '🤔', '😡']);
  });
});
