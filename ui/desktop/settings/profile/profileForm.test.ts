import { describe, expect, it } from 'vitest';
import { formFromUser, interestTags, isProfileDirty, presencePayload, profilePayload } from './profileForm';

const user = {
  id: 1,
  username: 'ada',
  nickname: '阿达',
  bio: null,
  profile_layout: 'weird',
  profile_accent_color: '#ABCDEF',
  profile_cover_url: '/uploads/covers/a.png',
};

describe('profile form', () => {
  it('starts from the record with defaults for unknown choices', () => {
    expect(formFromUser(user)).toMatchObject({
      nickname: '阿达',
      bio: '',
      profile_layout: 'classic',
      profile_card_style: 'soft',
      profile_accent_color: '#abcdef',
      profile_cover_url: '/uploads/covers/a.png',
    });
  });

  it('prefers the pending cover', () => {
    expect(formFromUser({ ...user, profile_cover_pending_url: '/uploads/covers/b.png' }).profile_cover_url).toBe('/uploads/covers/b.png');
  });

  it('is dirty only while it differs from the record', () => {
    const form = formFromUser(user);
    expect(isProfileDirty(form, user)).toBe(false);
    expect(isProfileDirty({ ...form, bio: 'hi' }, user)).toBe(true);
    expect(isProfileDirty({ ...form, bio: 'hi' }, { ...user, bio: 'hi' })).toBe(false);
  });

  it('sends every field, trimming the nickname and nulling empty pictures', () => {
    const payload = profilePayload({ ...formFromUser(user), nickname: '  新名字  ', profile_cover_url: '', profile_accent_color: '#12345' });
    expect(Object.keys(payload)).toHaveLength(12);
    expect(payload).toMatchObject({ nickname: '新名字', avatar_url: null, profile_cover_url: null, profile_accent_color: '#168bff' });
  });

  it.each<[string, string[]]>([
    ['聊天, 编程，音乐  绘画', ['聊天', '编程', '音乐', '绘画']],
    ['', []],
    ['a b c d e f g h i j', ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h']],
  ])('interests %j', (value, expected) => {
    expect(interestTags(value)).toEqual(expected);
  });

  it.each<[Parameters<typeof presencePayload>[0], string, ReturnType<typeof presencePayload>]>([
    [{ status: 'busy' }, 'online', { presence_status: 'busy', presence_text: null }],
    [{ text: '  写代码中  ' }, 'online', { presence_status: 'custom', presence_text: '写代码中' }],
    [{ text: '   ' }, 'custom', { presence_status: 'online', presence_text: null }],
    [{ text: '' }, 'away', { presence_status: 'away', presence_text: null }],
    [{ text: 'x'.repeat(50) }, 'online', { presence_status: 'custom', presence_text: 'x'.repeat(40) }],
  ])('presence %j from %s', (choice, current, expected) => {
    expect(presencePayload(choice, current)).toEqual(expected);
  });
});
