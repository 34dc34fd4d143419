// Whether the view follows the newest message, whose scrolls count as the user's own, and the
// pending jump with its hold. Programmatic scrolls never unstick the list.
import { useCallback, useMemo, useRef, useState, type HTMLAttributes } from 'react';
import {
  AT_BOTTOM_PX,
  HIGHLIGHT_MS,
  JUMP_HOLD_MS,
  USER_SCROLL_AFTER_POINTERUP_MS,
  USER_SCROLL_MS,
} from './constants';
import type { Positioning, ScrollMetrics } from './VirtualList';
import type { Alignment } from './virtualWindow';

interface PendingJump {
  key: string;
  align: Alignment;
  /** 0 until first applied; then the end of the hold. */
  holdUntil: number;
}

export interface ScrollFollow {
  stuck: React.MutableRefObject<boolean>;
  atBottom: boolean;
  highlightKey: string | null;
  /** Handlers that mark input inside the list as the user's. */
  intentHandlers: HTMLAttributes<HTMLDivElement>;
  positioning(attached: boolean, hasKey: (key: string) => boolean): Positioning;
  /** Reads a scroll: at-bottom and stuck states; returns whether the user made it. */
  noteScroll(metrics: ScrollMetrics): { atBottom: boolean; byUser: boolean };
  jumpTo(key: string, align: Alignment): void;
  stick(): void;
  highlight(key: string): void;
}

export function useScrollFollow(now: () => number = Date.now): ScrollFollow {
  const stuck = useRef(true);
  const [atBottom, setAtBottom] = useState(true);
  const userUntil = useRef(0);
  const jump = useRef<PendingJump | null>(null);
  const [highlightKey, setHighlightKey] = useState<string | null>(null);
  const highlightTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const intentHandlers = useMemo<HTMLAttributes<HTMLDivElement>>(() => {
    const userScroll = (ms: number, cancelsHold: boolean) => () => {
      userUntil.current = now() + ms;
      // The user taking over ends a jump's hold, so pictures loading later do not pull the view back.
      if (cancelsHold && jump.current && jump.current.holdUntil !== 0) jump.current = null;
    };
    return {
      onWheel: userScroll(USER_SCROLL_MS, true),
      onTouchMove: userScroll(USER_SCROLL_MS, true),
      onKeyDown: userScroll(USER_SCROLL_MS, true),
      onPointerUp: userScroll(USER_SCROLL_AFTER_POINTERUP_MS, false),
      // Dragging the scroll bar counts as the user's until the pointer comes up.
      onPointerDown: () => {
        userUntil.current = Number.POSITIVE_INFINITY;
      },
    };
  }, [now]);

  const positioning = useCallback(
    (attached: boolean, hasKey: (key: string) => boolean): Positioning => {
      const pending = jump.current;
      if (pending && hasKey(pending.key)) {
        const time = now();
        if (pending.holdUntil === 0) pending.holdUntil = time + JUMP_HOLD_MS;
        if (time < pending.holdUntil) return { kind: 'key', key: pending.key, align: pending.align };
        jump.current = null;
      }
      return stuck.current && attached ? { kind: 'bottom' } : { kind: 'anchor' };
    },
    [now],
  );

  const noteScroll = useCallback(
    (metrics: ScrollMetrics) => {
      const bottom = metrics.distanceToBottom < AT_BOTTOM_PX;
      const byUser = now() < userUntil.current;
      if (bottom) stuck.current = true;
      else if (byUser) stuck.current = false;
      setAtBottom(bottom);
      return { atBottom: bottom, byUser };
    },
    [now],
  );

  const jumpTo = useCallback((key: string, align: Alignment) => {
    stuck.current = false;
    jump.current = { key, align, holdUntil: 0 };
  }, []);

  const stick = useCallback(() => {
    stuck.current = true;
    jump.current = null;
  }, []);

  const highlight = useCallback((key: string) => {
    if (highlightTimer.current) clearTimeout(highlightTimer.current);
    setHighlightKey(key);
    highlightTimer.current = setTimeout(() => setHighlightKey(null), HIGHLIGHT_MS);
  }, []);

  return { stuck, atBottom, highlightKey, intentHandlers, positioning, noteScroll, jumpTo, stick, highlight };
}
