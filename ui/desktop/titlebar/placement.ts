// Geometry of the layers that open from the title bar.

export interface Rect {
  left: number;
  top: number;
  right: number;
  bottom: number;
  width: number;
  height: number;
}

export interface Area {
  width: number;
  height: number;
}

const EDGE = 12;

/** Online-user popover: 288 wide, centred 8 below the counter, room for a 360-high card. */
export function onlinePopoverPosition(anchor: Rect, viewport: Area, width = 288, cardHeight = 360) {
  const centred = anchor.left + anchor.width / 2 - width / 2;
  const left = Math.max(EDGE, Math.min(centred, viewport.width - EDGE - width));
  const below = anchor.bottom + 8;
  const top = Math.max(EDGE, Math.min(below, viewport.height - EDGE - cardHeight));
  return { left, top, width: Math.min(width, Math.max(0, viewport.width - 2 * EDGE)) };
}

export interface CardPlacementInput {
  /** The title-bar button, in viewport pixels. */
  anchor: Rect;
  /** The window content, in viewport pixels (left/top of its box and its size). */
  content: Rect;
  /** The card's natural size in content pixels. */
  card: Area;
  /** How much the content is drawn scaled (1 when it is not). */
  scale?: number;
}

export interface CardPlacement {
  left: number;
  top: number;
  maxWidth: number;
  maxHeight: number;
}

const MIN_CARD_HEIGHT = 160;
const GAP_BELOW_BUTTON = 6;

/**
 * Own profile card: left-aligned with its button and 6 px below it, at least 12 px inside the
 * content on every side, its top never lower than 172 px above the bottom edge.
 * Results are in content pixels (the card is drawn inside the scaled content).
 */
export function ownCardPlacement(input: CardPlacementInput): CardPlacement {
  const scale = input.scale && input.scale > 0 ? input.scale : 1;
  const width = input.content.width / scale;
  const height = input.content.height / scale;
  const anchorLeft = (input.anchor.left - input.content.left) / scale;
  const anchorBottom = (input.anchor.bottom - input.content.top) / scale;

  const maxWidth = Math.max(0, width - 2 * EDGE);
  const cardWidth = Math.min(input.card.width, maxWidth);
  const left = Math.max(EDGE, Math.min(anchorLeft, width - EDGE - cardWidth));

  const lowestTop = height - EDGE - MIN_CARD_HEIGHT;
  const top = Math.max(EDGE, Math.min(anchorBottom + GAP_BELOW_BUTTON, lowestTop));
  const maxHeight = Math.max(MIN_CARD_HEIGHT, height - EDGE - top);
  return { left, top, maxWidth, maxHeight };
}
