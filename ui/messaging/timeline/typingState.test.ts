import { describe, expect, it } from 'vitest';
import { expireTyping, nextExpiry, noteTyping, stopTyping, typingText, type TypingMap } from './typingState';

describe('typing indicators', () => {
  it('lists a user for 5 seconds after the last notice and drops them on their message', () => {
    let map: TypingMap = new Map();
    map = noteTyping(map, 1, 10, '甲', 1000);
    map = noteTyping(map, 1, 11, '乙', 3000);
    map = noteTyping(map, 1, 10, '甲', 4000);
    expect(map.get(1)?.map((u) => [u.name, u.until])).toEqual([['甲', 9000], ['乙', 8000]]);
    expect(nextExpiry(map)).toBe(8000);
    expect(expireTyping(map, 7999)).toBe(map);
    expect(expireTyping(map, 8000).get(1)?.map((u) => u.name)).toEqual(['甲']);
    expect(expireTyping(map, 9000).has(1)).toBe(false);
    expect(stopTyping(map, 1, 11).get(1)?.map((u) => u.name)).toEqual(['甲']);
    expect(stopTyping(map, 1, 99)).toBe(map);
    expect(nextExpiry(new Map())).toBeNull();
  });

  it.each([
    [[], ''],
    [['甲'], '甲 正在输入'],
    [['甲', '乙', '丙'], '甲、乙、丙 正在输入'],
    [['甲', '乙', '丙', '丁'], '甲、乙 等 4 人正在输入'],
  ])('%j reads "%s"', (names, text) => {
    expect(typingText(names)).toBe(text);
  });
});
