import { describe, expect, it } from 'vitest';
import { AVATAR_TONES, avatarAppearance, avatarInitial, avatarTone } from './avatar';
import { canManage, conversationTitle, groupListTitle, myRole } from './conversations';
import { isMemberMuted, memberName, memberPageQuery, readMemberPage, sortMembers } from './members';
import { readMessages, withReactedByMe } from './messages';
import { presenceLine } from './presence';
import { displayName, displayNameOrId, isSignedInUser } from './users';
import type { Conversation, Member } from './types';

describe('users', () => {
  it.each<[Parameters<typeof displayName>[0], string | undefined, string]>([
    [{ nickname: '小明', username: 'ming' }, undefined, '小明'],
    [{ nickname: '', username: 'ming' }, undefined, 'ming'],
    [{ nickname: null, username: '' }, undefined, 'WexaChat'],
    [null, '有人', '有人'],
  ])('displayName %j', (user, fallback, name) => expect(displayName(user, fallback)).toBe(name));

  it('falls back to "用户 {id}"', () => {
    expect(displayNameOrId({ id: 7, nickname: '' })).toBe('用户 7');
    expect(displayNameOrId(null, 9)).toBe('用户 9');
  });

  it.each<[unknown, boolean]>([
    [{ id: 1, username: 'a' }, true],
    [{ id: 1, username: 'a', email: null }, true],
    [{ id: 1, username: 'a', email: 3 }, false],
    [{ id: '1', username: 'a' }, false],
    [{ id: 1 }, false],
    [[1], false],
  ])('isSignedInUser %j', (value, ok) => expect(isSignedInUser(value)).toBe(ok));
});

describe('presence line', () => {
  it.each<[Parameters<typeof presenceLine>[0], string]>([
    [{ online: false, presence_status: 'busy', presence_text: '写代码' }, '离线'],
    [{ online: true, presence_status: 'offline' }, '离线'],
    [{ online: true, presence_status: 'custom', presence_text: '  在看书  ' }, '在看书'],
    [{ online: true, presence_status: 'dnd', presence_text: '   ' }, '请勿打扰'],
    [{ online: true, presence_status: 'creating' }, '正在创作'],
    [{ online: true, presence_status: 'weird' }, '在线'],
    [{ online: true }, '在线'],
    [{ online: true, is_bot: true, presence_status: 'offline' }, '机器人在线'],
    [{ online: false, is_bot: true }, '机器人离线'],
  ])('%j', (input, line) => expect(presenceLine(input)).toBe(line));
});

describe('avatars', () => {
  it('picks tones by number, user id and a stable text hash', () => {
    expect(avatarTone(9)).toBe('#7a55d6');
    expect(avatarTone(-9.7)).toBe('#7a55d6');
    // "猫" is U+732B = 29483; 29483 mod 9973 = 9537; 9537 mod 8 = 1
    expect(avatarTone('猫')).toBe(AVATAR_TONES[1]);
    // "ab": (97·31 + 98) mod 9973 = 3105; 3105 mod 8 = 1
    expect(avatarTone('ab')).toBe(AVATAR_TONES[1]);
    expect(avatarTone('')).toBe(AVATAR_TONES[0]);
  });

  it.each([
    ['  amy ', 'A'],
    ['', 'W'],
    ['   ', 'W'],
    ['😀smile', '😀'],
    ['小明', '小'],
  ])('initial of %j', (label, initial) => expect(avatarInitial(label)).toBe(initial));

  it('draws a picture, the task assistant, or an initial keyed by id then label', () => {
    expect(avatarAppearance({ label: 'x', url: 'ftp://nope', user: { id: 9 } })).toEqual({
      kind: 'initial',
      initial: 'X',
      color: '#7a55d6',
    });
    expect(avatarAppearance({ label: 'T', user: { id: 3, is_bot: true, username: 'task_assistant' } })).toEqual({
      kind: 'task-assistant',
    });
    expect(avatarAppearance({ label: 'ab', user: { id: -1 } })).toEqual({ kind: 'initial', initial: 'A', color: AVATAR_TONES[1] });
    expect(avatarAppearance({ label: 'ab', user: { id: 9 }, toneKey: 0 })).toEqual({ kind: 'initial', initial: 'A', color: AVATAR_TONES[0] });
  });
});

describe('conversations', () => {
  const me = 5;
  it.each<[Conversation, string]>([
    [{ type: 'group', display_title: '  备注名 ', title: '原名' }, '备注名'],
    [{ type: 'group', display_title: '  ', title: '原名' }, '原名'],
    [{ type: 'group' }, '未命名群聊'],
    [{ type: 'direct', direct_user: { id: 6, nickname: '', username: 'bob' }, title: 't' }, 'bob'],
    [{ type: 'direct', members: [{ user_id: 5, user: { username: 'me' } }, { user_id: 6, user: { username: 'eve' } }] }, 'eve'],
    [{ type: 'direct', direct_user: { id: 6 }, title: '服务器标题' }, '服务器标题'],
    [{ type: 'direct' }, '私聊'],
  ])('title %#', (conversation, title) => expect(conversationTitle(conversation, me)).toBe(title));

  it.each<[Conversation, string]>([
    [{ id: 3, display_title: '', my_remark: ' 备注 ', title: 't' }, '备注'],
    [{ id: 3, title: ' t ' }, 't'],
    [{ id: 3 }, '群聊 3'],
  ])('group list title %#', (conversation, title) => expect(groupListTitle(conversation)).toBe(title));

  it.each<[Conversation, string, boolean]>([
    [{ type: 'group', my_role: 'admin', created_by_id: me }, 'admin', true],
    [{ type: 'group', members: [{ user_id: me, role: 'owner' }] }, 'owner', true],
    [{ type: 'group', created_by_id: me }, 'owner', true],
    [{ type: 'group', created_by_id: 1 }, 'member', false],
    [{ type: 'direct', my_role: 'owner' }, 'owner', false],
  ])('role %#', (conversation, role, manage) => {
    expect(myRole(conversation, me)).toBe(role);
    expect(canManage(conversation, me)).toBe(manage);
  });
});

describe('members', () => {
  const now = Date.UTC(2024, 4, 1);
  it.each<[Member, boolean]>([
    [{ muted: true }, true],
    [{ muted: true, muted_until: null }, true],
    [{ muted: true, muted_until: 'garbage' }, true],
    [{ muted: true, muted_until: '2024-05-01T00:00:01' }, true],
    [{ muted: true, muted_until: '2024-04-30T23:59:59Z' }, false],
    [{ muted: false }, false],
  ])('muted %#', (member, muted) => expect(isMemberMuted(member, now)).toBe(muted));

  it('names a member by nickname, then user, then id', () => {
    expect(memberName({ nickname: ' 群昵称 ', user: { nickname: 'n' } })).toBe('群昵称');
    expect(memberName({ nickname: ' ', user: { nickname: 'n' } })).toBe('n');
    expect(memberName({ user_id: 4 })).toBe('用户 4');
    expect(memberName({ user: { id: 8 } })).toBe('用户 8');
  });

  it('orders owner, admins, members, then join time', () => {
    const list: Member[] = [
      { id: 1, role: 'member', joined_at: '2024-01-02' },
      { id: 2, role: 'admin', joined_at: '2024-03-01' },
      { id: 3, role: 'member', joined_at: '2024-01-01' },
      { id: 4, role: 'owner', joined_at: '2024-09-01' },
      { id: 5, role: 'admin', joined_at: '2024-02-01' },
    ];
    expect(sortMembers(list).map((m) => m.id)).toEqual([4, 5, 2, 3, 1]);
  });

  it('reads a member page and works out has_more', () => {
    expect(readMemberPage({ items: [{}, {}], total: 5 }, 2, 2).has_more).toBe(true);
    expect(readMemberPage({ items: [{}], total: 5 }, 4, 2).has_more).toBe(false);
    expect(readMemberPage({ items: [{}], total: 5, has_more: true }, 4, 2).has_more).toBe(true);
    expect(readMemberPage('x', 0, 20)).toEqual({ items: [], total: 0, limit: 20, offset: 0, has_more: false });
    expect(memberPageQuery(20, 0, '  amy ')).toBe('limit=20&offset=0&search=amy');
    expect(memberPageQuery(20, 40, '   ')).toBe('limit=20&offset=40');
  });
});

describe('messages', () => {
  it('drops records that fail their shape check', () => {
    const list = { items: [{ id: 1, conversation_id: 2, content: '' }, { id: '3', conversation_id: 2, content: 'x' }, { id: -1, conversation_id: 2, content: 'p' }, { id: 4, conversation_id: 2 }] };
    expect(readMessages(list).map((m) => m.id)).toEqual([1, -1]);
  });

  it('recomputes reacted_by_me from the reacting users', () => {
    const out = withReactedByMe(
      [
        { emoji: '👍', count: 2, reacted_by_me: false, users: [{ id: 1 }, { id: 5 }] },
        { emoji: '🎉', count: 1, reacted_by_me: true, users: [{ id: 1 }] },
      ],
      5,
    );
    expect(out.map((r) => r.reacted_by_me)).toEqual([true, false]);
  });
});
