// Scroll anchoring: the first visible row keeps its place on screen when rows change above it.

export interface RowBox {
  key: string;
  /** Top and bottom relative to the top edge of the viewport. */
  top: number;
  bottom: number;
}

export interface AnchorMark {
  key: string;
  top: number;
}

/** The first row whose bottom is below the viewport's top edge, with its offset. */
export function pickAnchor(rows: readonly RowBox[]): AnchorMark | null {
  for (const row of rows) if (row.bottom > 0) return { key: row.key, top: row.top };
  return null;
}

/** How far to scroll so the anchor is back where it was; 0 below one pixel. */
export function anchorCorrection(before: AnchorMark, topNow: number): number {
  const delta = topNow - before.top;
  return Math.abs(delta) >= 1 ? delta : 0;
}
