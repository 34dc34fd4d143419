// Numbers that shape the timeline's behaviour, in one place.

/** Messages per page, both for the newest page and for older pages. */
export const PAGE_SIZE = 50;
/** Distance from an edge of the list at which the next page on that side is requested. */
export const LOAD_EDGE_PX = 1200;
/** Closer than this to the bottom counts as being at the bottom. */
export const AT_BOTTOM_PX = 96;
/** How long after an input event a scroll counts as the user's own. */
export const USER_SCROLL_MS = 400;
export const USER_SCROLL_AFTER_POINTERUP_MS = 200;
/** A jump is re-applied on size changes for this long, so that pictures loading above do not push it away. */
export const JUMP_HOLD_MS = 1200;
export const JUMP_TOP_MARGIN_PX = 12;
export const HIGHLIGHT_MS = 1600;
/** A requested jump runs this long after the first page of the conversation has loaded. */
export const REQUESTED_JUMP_DELAY_MS = 80;

/** While following the bottom, more rows than this are cut back to one page of `FOLLOW_KEEP`. */
export const FOLLOW_TRIM_ABOVE = 200;
export const FOLLOW_KEEP = 150;
/** While paging, more rows than this drop the far side. */
export const WINDOW_MAX = 400;
export const WINDOW_KEEP_NEWER = 300;

export const JUMP_CONTEXT_BEFORE = 25;
export const JUMP_CONTEXT_AFTER = 25;
export const NEWER_STEP = 50;
export const UNREAD_CONTEXT_BEFORE = 6;
export const UNREAD_CONTEXT_AFTER = 50;
export const UNREAD_MAX_REQUESTS = 20;
/** From this many unread messages on, a floating hint leads to the first one. */
export const UNREAD_HINT_MIN = 10;

export const GROUP_GAP_MS = 3 * 60_000;
export const SEPARATOR_GAP_MS = 15 * 60_000;
export const FRESH_MS = 4_000;
export const TYPING_MS = 5_000;
export const POKE_SHAKE_MS = 700;
export const AVATAR_CLICK_MS = 300;
export const SELECTION_MAX = 100;
/** Rows further than this outside the visible area are marked off-screen. */
export const OFFSCREEN_MARGIN_PX = 240;
/** Rows drawn beyond the visible area on each side. */
export const OVERSCAN_PX = 800;
export const ESTIMATED_ROW_PX = 64;
export const REPEAT_MAX_CHARS = 200;
export const RECENT_REACTIONS_MAX = 16;
