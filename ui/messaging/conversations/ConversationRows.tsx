import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import type { Conversation } from '../../core/records/types';
import { selectCurrentUserId, useAppStore } from '../../core/state/store';
import { ConversationRow } from './ConversationRow';
import { pinStateOf, usePinOverrides } from './pinState';
import { useTypingMap } from './typing';
import { estimatedRowHeight, scrollToShow, visibleRange } from './virtualRange';

type Entry = Conversation & { id: number };

interface ConversationRowsProps {
  items: readonly Entry[];
  /** A change (the search text) scrolls back to the top. */
  resetKey: string;
  onMenu(conversation: Entry, x: number, y: number): void;
}

const NO_TYPING: readonly never[] = [];

/** The row height: the density's estimate until a drawn row was measured (the largest seen). */
function useRowHeight(): [number, (element: HTMLDivElement | null) => void | (() => void)] {
  const density = useAppStore((s) => s.themeSettings.density);
  const estimate = estimatedRowHeight(density);
  const [measured, setMeasured] = useState({ estimate, height: 0 });
  const height = measured.estimate === estimate && measured.height > 0 ? measured.height : estimate;
  const measure = useCallback(
    (element: HTMLDivElement | null) => {
      if (!element) return;
      const note = () => {
        const seen = element.offsetHeight;
        if (seen <= 0) return;
        setMeasured((current) =>
          current.estimate !== estimate ? { estimate, height: seen } : seen > current.height ? { estimate, height: seen } : current,
        );
      };
      if (typeof ResizeObserver === 'undefined') {
        note();
        return;
      }
      // Read once the browser has laid the row out, never forcing a layout of its own: the top
      // row changes with every live message that moves a conversation up.
      const observer = new ResizeObserver(note);
      observer.observe(element);
      return () => observer.disconnect();
    },
    [estimate],
  );
  return [height, measure];
}

/** The list body: only the rows in view plus a few around them are drawn. */
export function ConversationRows({ items, resetKey, onMenu }: ConversationRowsProps) {
  const scrollerRef = useRef<HTMLDivElement>(null);
  const [scrollTop, setScrollTop] = useState(0);
  const [viewport, setViewport] = useState(640);
  const [rowHeight, measure] = useRowHeight();
  const anchor = useRef<{ id: number; offset: number } | null>(null);
  // The scroll offset as last seen or set, so that a list resting at the top never has to ask the
  // element (which would force a layout on every live message).
  const knownTop = useRef(0);
  const selectedId = useAppStore((s) => s.activeConversationId);
  const visibleId = useAppStore((s) => s.visibleConversationId);
  const myUserId = useAppStore(selectCurrentUserId);
  const select = useAppStore((s) => s.setActiveConversationId);
  const overrides = usePinOverrides();
  const typing = useTypingMap();

  const noteAnchor = (top: number) => {
    const index = Math.min(items.length - 1, Math.floor(top / rowHeight));
    anchor.current = index >= 0 ? { id: items[index].id, offset: top - index * rowHeight } : null;
  };

  useEffect(() => {
    const element = scrollerRef.current;
    if (!element || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(() => setViewport(element.clientHeight));
    observer.observe(element);
    setViewport(element.clientHeight);
    return () => observer.disconnect();
  }, []);

  // When the list changes, the row at the top of the view keeps its place (a view resting at
  // the very top stays there, so a conversation that moves up is seen).
  useLayoutEffect(() => {
    const element = scrollerRef.current;
    if (!element) return;
    if (knownTop.current === 0) {
      noteAnchor(0);
      return;
    }
    const kept = anchor.current;
    if (kept && element.scrollTop > 0) {
      const index = items.findIndex((entry) => entry.id === kept.id);
      if (index >= 0) {
        const target = index * rowHeight + kept.offset;
        if (Math.abs(element.scrollTop - target) >= 1) element.scrollTop = target;
      }
    }
    knownTop.current = element.scrollTop;
    setScrollTop(element.scrollTop);
    noteAnchor(element.scrollTop);
  }, [items, rowHeight]);

  const lastReset = useRef(resetKey);
  useLayoutEffect(() => {
    if (lastReset.current === resetKey) return;
    lastReset.current = resetKey;
    const element = scrollerRef.current;
    if (element) element.scrollTop = 0;
    knownTop.current = 0;
    setScrollTop(0);
  }, [resetKey]);

  // A new selection scrolls by the least amount that shows its row.
  useLayoutEffect(() => {
    const element = scrollerRef.current;
    if (!element || selectedId === null) return;
    const index = items.findIndex((entry) => entry.id === selectedId);
    if (index < 0) return;
    const target = scrollToShow(index, rowHeight, element.scrollTop, element.clientHeight);
    if (target === null) return;
    element.scrollTop = target;
    knownTop.current = element.scrollTop;
  }, [selectedId]);

  const { start, end } = visibleRange(scrollTop, viewport, rowHeight, items.length);
  const onScroll = () => {
    const element = scrollerRef.current;
    if (!element) return;
    knownTop.current = element.scrollTop;
    setScrollTop(element.scrollTop);
    noteAnchor(element.scrollTop);
  };

  return (
    <div ref={scrollerRef} className="wc-conv-scroller" role="listbox" aria-label="会话" onScroll={onScroll}>
      <div style={{ height: start * rowHeight }} aria-hidden="true" />
      {items.slice(start, end).map((conversation, offset) => (
        <ConversationRow
          key={conversation.id}
          rowRef={offset === 0 ? measure : undefined}
          conversation={conversation}
          myUserId={myUserId}
          selected={conversation.id === selectedId}
          visibleId={visibleId}
          pinned={pinStateOf(conversation, overrides, myUserId)}
          typing={typing.get(conversation.id) ?? NO_TYPING}
          onSelect={select}
          onMenu={onMenu}
        />
      ))}
      <div style={{ height: (items.length - end) * rowHeight }} aria-hidden="true" />
    </div>
  );
}
