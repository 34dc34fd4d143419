import { describe, expect, it } from 'vitest';
import { segmentText } from './textSegments';
import { findVideoLinks, formatCount, formatVideoDuration, videoCover } from './videoLinks';
import { barHeight, waveformBars } from './voice';

describe('segmentText', () => {
  it('links up to the next blank, comma included', () => {
    expect(segmentText('看 https://example.com/a, 然后', [])).toEqual([
      { kind: 'text', text: '看 ' },
      { kind: 'link', text: 'https://example.com/a,', href: 'https://example.com/a,' },
      { kind: 'text', text: ' 然后' },
    ]);
  });

  it('the first listed name that matches wins, even inside a longer name', () => {
    expect(segmentText('@小明明 你好 @小明', ['小明', '小明明'])).toEqual([
      { kind: 'mention', text: '@小明' },
      { kind: 'text', text: '明 你好 ' },
      { kind: 'mention', text: '@小明' },
    ]);
  });

  it('puts 全体成员 mentions and plain "@" text apart', () => {
    expect(segmentText('@全体成员 @nobody', ['全体成员'])).toEqual([
      { kind: 'mention', text: '@全体成员' },
      { kind: 'text', text: ' @nobody' },
    ]);
  });

  it.each(['javascript:alert(1)', 'data:text/html,<b>x</b>', 'http://', 'HTTPS://'])('does not link %s', (text) => {
    expect(segmentText(text, []).every((segment) => segment.kind === 'text')).toBe(true);
  });

  it('marks at most 1000 links and mentions in a huge text and keeps the rest as text', () => {
    const text = `${'@a https://e.com/x '.repeat(50_000)}tail`;
    const segments = segmentText(text, ['b', 'c', 'a']);
    expect(segments.filter((s) => s.kind !== 'text')).toHaveLength(1000);
    expect(segments.map((s) => s.text).join('')).toBe(text);
    expect(segments.length).toBeLessThanOrEqual(2001);
  });
});

describe('video links', () => {
  it('keeps the first two distinct videos in order', () => {
    const text = '看 https://www.bilibili.com/video/BV1xx411c7mD?p=2。再看 bilibili.com/video/BV1xx411c7mD 和 b23.tv/abcd12，还有 m.bilibili.com/video/av170001';
    expect(findVideoLinks(text)).toEqual([
      { key: 'bv:BV1xx411c7mD', address: 'https://www.bilibili.com/video/BV1xx411c7mD?p=2' },
      { key: 'short:abcd12', address: 'https://b23.tv/abcd12' },
    ]);
  });

  it.each(['xbilibili.com/video/BV1xx411c7mD', 'space.bilibili.com/video/av1', 'me@b23.tv/abcd', 'b23.tv/abc', 'no links here'])(
    'finds nothing in %s',
    (text) => {
      expect(findVideoLinks(text)).toEqual([]);
    },
  );

  it('formats durations, counts and covers', () => {
    expect([formatVideoDuration(65), formatVideoDuration(3725), formatVideoDuration(-1)]).toEqual(['1:05', '1:02:05', undefined]);
    expect([9999, 10_000, 123_456, 100_000_000, 250_000_000, -5, 'x', '12345'].map(formatCount)).toEqual([
      '9999', '1万', '12.3万', '1亿', '2.5亿', '0', '0', '1.2万',
    ]);
    expect(videoCover('http://i0.hdslb.com/bfs/a.jpg')).toBe('https://i0.hdslb.com/bfs/a.jpg@336w_189h_1c.webp');
    expect(videoCover('https://i0.hdslb.com/bfs/a.jpg@100w.webp')).toBe('https://i0.hdslb.com/bfs/a.jpg@100w.webp');
    expect(videoCover('javascript:alert(1)')).toBeUndefined();
  });
});

describe('voice waveform', () => {
  it('uses the recorded values from 8 on, else 28 synthetic bars', () => {
    expect(waveformBars([0.1, 0.2])).toHaveLength(28);
    expect(waveformBars(new Array(8).fill(0.5))).toEqual(new Array(8).fill(0.5));
    expect(waveformBars([])[0]).toBeCloseTo(0.24);
    expect([barHeight(0), barHeight(1), barHeight(0.5)]).toEqual([6, 28, 17]);
  });
});
