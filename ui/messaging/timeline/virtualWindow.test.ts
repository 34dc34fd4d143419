import { describe, expect, it } from 'vitest';
import { anchorCorrection, pickAnchor } from './scrollAnchor';
import { alignedTop, nextRange, prefixOffsets, rowAt, visibleRange } from './virtualWindow';

describe('virtual window', () => {
  const offsets = prefixOffsets([100, 50, 200, 50, 100]); // 0 100 150 350 400 500

  it('sums heights into offsets, negative heights counting as 0', () => {
    expect(offsets).toEqual([0, 100, 150, 350, 400, 500]);
    expect(prefixOffsets([])).toEqual([0]);
    expect(prefixOffsets([10, -5, 10])).toEqual([0, 10, 10, 20]);
  });

  it.each([
    [0, 0],
    [99, 0],
    [100, 1],
    [349, 2],
    [499, 4],
    [10_000, 4],
    [-20, 0],
  ])('position %i lies in row %i', (y, index) => {
    expect(rowAt(offsets, y)).toBe(index);
  });

  it.each<[string, number, number, number, { start: number; end: number }]>([
    ['the top of the list', 0, 120, 0, { start: 0, end: 2 }],
    ['the middle', 160, 100, 0, { start: 2, end: 3 }],
    ['with overscan on both sides', 160, 100, 100, { start: 0, end: 4 }],
    ['the bottom', 420, 80, 0, { start: 4, end: 5 }],
    ['beyond the end', 900, 100, 0, { start: 4, end: 5 }],
  ])('draws the right rows at %s', (_, top, height, overscan, expected) => {
    expect(visibleRange(offsets, top, height, overscan)).toEqual(expected);
  });

  it('draws nothing for an empty list', () => {
    expect(visibleRange([0], 0, 500, 100)).toEqual({ start: 0, end: 0 });
  });

  it('keeps a 5,000-row list to a screenful plus overscan', () => {
    const big = prefixOffsets(new Array(5000).fill(64));
    const range = visibleRange(big, 64 * 2500, 640, 800);
    expect(range.end - range.start).toBeLessThan(40);
    expect(range.start).toBeLessThanOrEqual(2500);
    expect(range.end).toBeGreaterThan(2510);
  });

  it('keeps the drawn range while it still covers the viewport with half the overscan', () => {
    const rows = prefixOffsets(new Array(100).fill(50));
    const drawn = nextRange(null, rows, 2000, 500, 400);
    expect(drawn).toEqual({ start: 32, end: 59 });
    expect(nextRange(drawn, rows, 1900, 500, 400)).toBe(drawn);
    expect(nextRange(drawn, rows, 2150, 500, 400)).toBe(drawn);
    expect(nextRange(drawn, rows, 1700, 500, 400)).toEqual({ start: 26, end: 53 });
    expect(nextRange({ start: 0, end: 0 }, rows, 0, 500, 400)).toEqual({ start: 0, end: 19 });
  });

  it.each<[string, number, 'center' | 'top', number]>([
    ['centres a row', 2, 'center', 200],
    ['puts a row at the top with the margin', 2, 'top', 138],
    ['never goes above the first row', 0, 'center', 0],
  ])('%s', (_, index, align, expected) => {
    expect(alignedTop(offsets, index, 100, align, 12)).toBe(expected);
  });
});

describe('scroll anchoring', () => {
  const rows = [
    { key: 'a', top: -120, bottom: -20 },
    { key: 'b', top: -20, bottom: 30 },
    { key: 'c', top: 30, bottom: 230 },
  ];

  it('anchors on the first row reaching below the top edge', () => {
    expect(pickAnchor(rows)).toEqual({ key: 'b', top: -20 });
    expect(pickAnchor(rows.slice(0, 1))).toBeNull();
    expect(pickAnchor([])).toBeNull();
  });

  it.each([
    ['rows inserted above push the anchor down by their height', -20, 1480, 1500],
    ['rows removed above pull it up', -20, -420, -400],
    ['less than a pixel is left alone', -20, -19.4, 0],
    ['an unchanged position needs nothing', -20, -20, 0],
  ])('%s', (_, before, after, correction) => {
    expect(anchorCorrection({ key: 'b', top: before }, after)).toBeCloseTo(correction);
  });
});
