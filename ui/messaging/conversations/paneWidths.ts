import { readStorageJson, STORAGE_KEYS, writeStorage } from '../../core/state/storageKeys';
import { createValueStore, useValueStore } from './valueStore';

export interface PaneWidths {
  /** The conversation list. */
  list: number;
  /** The chat column's member side bar. */
  side: number;
}

interface Range {
  fallback: number;
  min: number;
  max: number;
}

export const LIST_WIDTH: Range = { fallback: 268, min: 220, max: 440 };
export const SIDE_WIDTH: Range = { fallback: 220, min: 200, max: 400 };
/** One arrow-key step of the separator. */
export const WIDTH_KEY_STEP = 16;

function clampTo(range: Range, value: unknown): number {
  if (typeof value !== 'number' || !Number.isFinite(value)) return range.fallback;
  return Math.round(Math.min(range.max, Math.max(range.min, value)));
}

export const clampListWidth = (value: unknown) => clampTo(LIST_WIDTH, value);
export const clampSideWidth = (value: unknown) => clampTo(SIDE_WIDTH, value);

/** Widths from a stored value: out-of-range numbers are clamped, anything unreadable gives the default. */
export function parsePaneWidths(stored: unknown): PaneWidths {
  const record = typeof stored === 'object' && stored !== null && !Array.isArray(stored) ? (stored as Record<string, unknown>) : {};
  return { list: clampListWidth(record.list), side: clampSideWidth(record.side) };
}

export function loadPaneWidths(): PaneWidths {
  return parsePaneWidths(readStorageJson(STORAGE_KEYS.paneWidths));
}

const widths = createValueStore<PaneWidths>(loadPaneWidths());

/** The current widths (possibly mid-drag, not yet stored). */
export function currentPaneWidths(): PaneWidths {
  return widths.get();
}

export function usePaneWidths(): PaneWidths {
  return useValueStore(widths);
}

/**
 * Changes one width; with `persist` the pair is written to local storage (a drag stores only
 * when it ends, keys and double-click at once).
 */
export function setPaneWidth(pane: keyof PaneWidths, value: number, persist: boolean): void {
  const clamped = pane === 'list' ? clampListWidth(value) : clampSideWidth(value);
  widths.set((current) => (current[pane] === clamped ? current : { ...current, [pane]: clamped }));
  if (persist) writeStorage(STORAGE_KEYS.paneWidths, JSON.stringify(widths.get()));
}
