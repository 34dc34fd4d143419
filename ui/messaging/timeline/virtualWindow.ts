// The arithmetic of the virtual list: row offsets from heights, which rows to draw, where a row sits.

/** offsets[i] is the top of row i; offsets[n] is the total height. */
export function prefixOffsets(heights: readonly number[]): number[] {
  const offsets = new Array<number>(heights.length + 1);
  offsets[0] = 0;
  for (let index = 0; index < heights.length; index += 1) offsets[index + 1] = offsets[index] + Math.max(0, heights[index]);
  return offsets;
}

/** The row that contains vertical position `y` (clamped to the rows; 0 for an empty list). */
export function rowAt(offsets: readonly number[], y: number): number {
  const count = offsets.length - 1;
  if (count <= 0) return 0;
  let low = 0;
  let high = count - 1;
  while (low < high) {
    const mid = (low + high + 1) >> 1;
    if (offsets[mid] <= y) low = mid;
    else high = mid - 1;
  }
  return low;
}

export interface RowRange {
  start: number;
  /** Exclusive. */
  end: number;
}

/** The rows to draw for a viewport at `top` (relative to the first row) of `height`, with overscan on both sides. */
export function visibleRange(offsets: readonly number[], top: number, height: number, overscan: number): RowRange {
  const count = offsets.length - 1;
  if (count <= 0) return { start: 0, end: 0 };
  const start = rowAt(offsets, Math.max(0, top - overscan));
  const last = rowAt(offsets, Math.max(0, top + height + overscan));
  return { start, end: Math.min(count, last + 1) };
}

/**
 * The rows to draw next: the current range is kept while it still covers the viewport with half
 * the overscan on each side, so that scrolling redraws the list only every few hundred pixels.
 */
export function nextRange(current: RowRange | null, offsets: readonly number[], top: number, height: number, overscan: number): RowRange {
  const needed = visibleRange(offsets, top, height, overscan / 2);
  if (current && current.start <= needed.start && current.end >= needed.end && current.end - current.start > 0) return current;
  return visibleRange(offsets, top, height, overscan);
}

export function sameRange(a: RowRange, b: RowRange): boolean {
  return a.start === b.start && a.end === b.end;
}

export type Alignment = 'center' | 'top';

/** The scroll position (relative to the first row) that shows row `index` centred, or at the top with a margin. */
export function alignedTop(offsets: readonly number[], index: number, viewport: number, align: Alignment, margin: number): number {
  const top = offsets[index] ?? 0;
  const height = (offsets[index + 1] ?? top) - top;
  const wanted = align === 'center' ? top - (viewport - height) / 2 : top - margin;
  return Math.max(0, wanted);
}
