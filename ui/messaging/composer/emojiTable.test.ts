import { describe, expect, it } from 'vitest';
import { EMOJI_CATEGORIES, FREQUENT_EMOJIS, searchEmojis } from './emojiTable';

describe('emoji table and search', () => {
  it('has the six categories with their counts and 32 frequent glyphs', () => {
    expect(EMOJI_CATEGORIES.map((c) => [c.title, c.rows.length])).toEqual([
      ['表情', 97],
      ['手势', 36],
      ['爱心与符号', 47],
      ['动物与自然', 61],
      ['食物', 53],
      ['活动与物品', 72],
    ]);
    expect(FREQUENT_EMOJIS).toHaveLength(32);
  });

  it.each([
    ['笑', ['😀', '😃', '😅', '😂', '🤣', '🙂', '🤭', '😏', '😺', '😹']],
    ['哭', ['😂', '😢', '😭', '😹']],
    ['  ', []],
    ['❤', ['❤️']],
    ['猫 笑', ['😺', '😹']],
    ['吃瓜', ['👀', '🍉']],
  ])('search %j', (query, glyphs) => {
    const found = searchEmojis(query).map((row) => row.glyph);
    expect(found.slice(0, glyphs.length)).toEqual(glyphs);
    if (glyphs.length === 0) expect(found).toEqual([]);
  });
});
