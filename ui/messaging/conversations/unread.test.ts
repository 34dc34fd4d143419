import { describe, expect, it } from 'vitest';
import type { Conversation } from '../../core/records/types';
import { badgeText } from '../../desktop/common/badgeText';
import { effectiveMessageSetting, messageSettingRequest } from './messageSettings';
import { badgeCount, countedUnread, UnreadTally } from './unread';

const conv = (id: number, unread: unknown, fields: Partial<Conversation> = {}): Conversation & { id: number } =>
  ({ id, unread_count: unread, ...fields }) as Conversation & { id: number };

describe('effectiveMessageSetting', () => {
  it.each<[Partial<Conversation>, string]>([
    [{}, 'notify'],
    [{ my_message_setting: 'notify' }, 'notify'],
    [{ my_message_setting: 'silent' }, 'silent'],
    [{ my_message_setting: 'notify', my_do_not_disturb: true }, 'silent'],
    [{ my_do_not_disturb: true }, 'silent'],
    [{ my_message_setting: 'ignore' }, 'ignore'],
    [{ my_message_setting: 'ignore', my_do_not_disturb: false }, 'ignore'],
    [{ my_message_setting: 'bogus' as never }, 'notify'],
  ])('%o is %s', (fields, expected) => {
    expect(effectiveMessageSetting(fields)).toBe(expected);
  });

  it.each([
    ['notify', { message_setting: 'notify', do_not_disturb: false }],
    ['silent', { message_setting: 'silent', do_not_disturb: true }],
    ['ignore', { message_setting: 'ignore', do_not_disturb: true }],
  ] as const)('choosing %s sends its pair', (setting, body) => {
    expect(messageSettingRequest(setting)).toEqual(body);
    expect(effectiveMessageSetting({ my_message_setting: body.message_setting, my_do_not_disturb: body.do_not_disturb })).toBe(setting);
  });
});

describe('badges', () => {
  it.each<[string, Conversation, number | null, number, string | null]>([
    ['plain', conv(1, 5), null, 5, '5'],
    ['above 99', conv(1, 150), null, 150, '99+'],
    ['the visible conversation', conv(1, 5), 1, 0, null],
    ['negative', conv(1, -3), null, 0, null],
    ['not a number', conv(1, '7'), null, 0, null],
  ])('%s', (_, conversation, visibleId, count, text) => {
    expect(badgeCount(conversation, visibleId)).toBe(count);
    expect(badgeText(badgeCount(conversation, visibleId))).toBe(text);
  });

  it('only notifying conversations off screen count for the rail', () => {
    expect(countedUnread(conv(1, 5, { my_message_setting: 'silent' }), null)).toBe(0);
    expect(countedUnread(conv(1, 5, { my_message_setting: 'ignore' }), null)).toBe(0);
    expect(countedUnread(conv(1, 5), 1)).toBe(0);
    expect(countedUnread(conv(1, 5), 2)).toBe(5);
  });
});

describe('UnreadTally', () => {
  it('follows changes, visibility, settings and removals incrementally', () => {
    const tally = new UnreadTally();
    const a = conv(1, 3);
    const b = conv(2, 150);
    const c = conv(3, 5, { my_do_not_disturb: true });
    expect(tally.update([a, b, c], null)).toBe(153);
    // The visible conversation leaves the total.
    expect(tally.update([a, b, c], 2)).toBe(3);
    const a2 = { ...a, unread_count: 4 };
    expect(tally.update([a2, b, c], 2)).toBe(4);
    expect(tally.update([a2, b, c], null)).toBe(154);
    // Turning the conversation silent removes it; a removed entry is subtracted.
    expect(tally.update([a2, { ...b, my_message_setting: 'silent' }, c], null)).toBe(4);
    expect(tally.update([c], null)).toBe(0);
    expect(tally.update([], null)).toBe(0);
  });

  it('agrees with a full recount after a random walk of changes', () => {
    const tally = new UnreadTally();
    let list = Array.from({ length: 40 }, (_, i) => conv(i + 1, i % 7));
    let seed = 11;
    const random = (n: number) => {
      seed = (seed * 1103515245 + 12345) >>> 0;
      return seed % n;
    };
    for (let step = 0; step < 300; step += 1) {
      const index = random(list.length);
      const settings = ['notify', 'silent', 'ignore'] as const;
      if (random(10) === 0) list = list.filter((_, i) => i !== index);
      else list = list.map((entry, i) => (i === index ? { ...entry, unread_count: random(20) - 2, my_message_setting: settings[random(3)] } : entry));
      if (list.length === 0) list = [conv(1, 1)];
      const visible = random(4) === 0 ? list[random(list.length)].id : null;
      const expected = list.reduce((sum, entry) => sum + countedUnread(entry, visible), 0);
      expect(tally.update(list, visible)).toBe(expected);
    }
  });
});
