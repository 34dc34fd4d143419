// Keeps the number of rows bounded: following the bottom cuts back to one page, paging drops the far side.
import { FOLLOW_KEEP, FOLLOW_TRIM_ABOVE, WINDOW_KEEP_NEWER, WINDOW_MAX } from './constants';
import type { ServerMessage } from './messagePages';

export type LoadDirection = 'older' | 'newer' | null;

export interface TrimInput {
  /** Every row shown, pending copies included. */
  displayedCount: number;
  /** The server messages shown, oldest first. */
  shown: readonly ServerMessage[];
  /** Cached messages newer than the anchor of a detached list (hidden until it attaches). */
  hidden: readonly ServerMessage[];
  stuck: boolean;
  anchor: number | null;
  direction: LoadDirection;
}

export interface TrimPlan {
  /** The messages the cache keeps, oldest first. */
  keep: ServerMessage[];
  anchor: number | null;
  /** True when older messages were cut off (so older pages can be loaded again). */
  droppedOlder: boolean;
}

/** What to cut after a change of the list, or null to keep everything. The caller clears the direction after a trim. */
export function planTrim({ displayedCount, shown, hidden, stuck, anchor, direction }: TrimInput): TrimPlan | null {
  const attached = anchor === null;
  if (stuck && attached && direction !== 'older' && displayedCount > FOLLOW_TRIM_ABOVE) {
    if (shown.length <= FOLLOW_KEEP) return null;
    return { keep: shown.slice(-FOLLOW_KEEP), anchor: null, droppedOlder: true };
  }
  if (displayedCount <= WINDOW_MAX) return null;
  if (direction === 'older' && !stuck) {
    if (shown.length <= WINDOW_MAX) return null;
    const keep = shown.slice(0, WINDOW_MAX);
    return { keep, anchor: keep[keep.length - 1].id, droppedOlder: false };
  }
  if (direction === 'newer' || stuck) {
    if (shown.length <= WINDOW_KEEP_NEWER) return null;
    // A detached list keeps its hidden live messages; they show when it attaches.
    return { keep: [...shown.slice(-WINDOW_KEEP_NEWER), ...(attached ? [] : hidden)], anchor, droppedOlder: true };
  }
  return null;
}
