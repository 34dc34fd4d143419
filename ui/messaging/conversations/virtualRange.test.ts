import { describe, expect, it } from 'vitest';
import { estimatedRowHeight, scrollToShow, visibleRange } from './virtualRange';

describe('virtual rows', () => {
  it.each<[string, [number, number, number, number], { start: number; end: number }]>([
    ['top of a long list: the view plus 5 below', [0, 620, 62, 2000], { start: 0, end: 15 }],
    ['middle: 5 above and 5 below', [6200, 620, 62, 2000], { start: 95, end: 115 }],
    ['a partly shown row counts as shown', [6231, 620, 62, 2000], { start: 95, end: 116 }],
    ['the end of the list', [62 * 1990, 620, 62, 2000], { start: 1985, end: 2000 }],
    ['a short list', [0, 620, 62, 3], { start: 0, end: 3 }],
    ['an empty list', [0, 620, 62, 0], { start: 0, end: 0 }],
    ['a negative (bounced) scroll position', [-40, 620, 62, 100], { start: 0, end: 15 }],
  ])('%s', (_, [top, view, height, count], expected) => {
    expect(visibleRange(top, view, height, count)).toEqual(expected);
  });

  it.each<[string, [number, number, number, number], number | null]>([
    ['in view: no movement', [3, 62, 0, 620], null],
    ['above the view: its top aligns', [2, 62, 300, 620], 124],
    ['below the view: its bottom aligns', [20, 62, 0, 620], 682],
  ])('%s', (_, [index, height, top, view], expected) => {
    expect(scrollToShow(index, height, top, view)).toBe(expected);
  });

  it('estimates 62 pixels cosy and 52 compact', () => {
    expect(estimatedRowHeight(undefined)).toBe(62);
    expect(estimatedRowHeight('cozy')).toBe(62);
    expect(estimatedRowHeight('compact')).toBe(52);
  });
});
