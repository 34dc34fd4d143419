import { describe, expect, it } from 'vitest';
import { isSelectable, paintRange, selectRange, toggleSelected } from './selection';
import { message, messages, range } from './testMessages';

describe('selection', () => {
  it.each([
    ['a text message', message(5), true],
    ['a pending copy', message(-1), false],
    ['a recalled message', message(5, { recalled_at: '2024-05-01T00:00:00Z' }), false],
    ['a system message', message(5, { type: 'system' }), false],
    ['a red packet', message(5, { type: 'red_packet', metadata: { red_packet: { id: 1 } } }), false],
    ['a picture', message(5, { type: 'image', content: 'https://a.example/p.png' }), true],
  ])('%s is selectable: %s', (_, entry, expected) => {
    expect(isSelectable(entry)).toBe(expected);
  });

  it('toggles and refuses the 101st message', () => {
    const full = new Set(range(1, 100));
    expect(toggleSelected(full, 101)).toEqual({ selected: full, limited: true });
    expect(toggleSelected(full, 50).selected.has(50)).toBe(false);
    expect(toggleSelected(new Set(), 3).selected).toEqual(new Set([3]));
  });

  it('selects a range from the last clicked row, skipping rows that cannot be picked', () => {
    const list = [...messages([1, 2]), message(3, { type: 'system' }), ...messages([4, 5])];
    expect([...selectRange(list, new Set([1]), 1, 5).selected].sort()).toEqual([1, 2, 4, 5]);
    expect([...selectRange(list, new Set([5]), null, 2).selected].sort()).toEqual([2, 4, 5]);
  });

  it('selects 100 of 150 rows with Shift and reports the limit once', () => {
    const list = messages(range(1, 150));
    const change = selectRange(list, new Set([1]), 1, 150);
    expect(change.selected.size).toBe(100);
    expect(change.limited).toBe(true);
    expect(Math.max(...change.selected)).toBe(100);
  });

  it('paints a drag over rows, selecting or unselecting', () => {
    const list = messages(range(1, 10));
    expect([...paintRange(list, new Set([9]), 3, 6, true).selected].sort((a, b) => a - b)).toEqual([3, 4, 5, 6, 9]);
    expect([...paintRange(list, new Set(range(1, 10)), 8, 4, false).selected]).toEqual([1, 2, 3, 9, 10]);
  });
});
