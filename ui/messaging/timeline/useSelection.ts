// Multi-select mode: clicks, Shift ranges, "选到这里" and drag painting with edge scrolling.
import { useCallback, useEffect, useRef, useState, type MouseEvent, type PointerEvent as ReactPointerEvent } from 'react';
import type { Message } from '../../core/records/types';
import { toast } from '../../core/state/toastStore';
import { isSelectable, paintRange, selectionLimitText, selectRange, toggleSelected, type SelectionChange } from './selection';

const DRAG_START_PX = 4;
const EDGE_PX = 56;
const MAX_SCROLL_PER_FRAME = 22;

export interface SelectionState {
  active: boolean;
  selected: ReadonlySet<number>;
  begin(message: Message): void;
  end(): void;
  click(message: Message, event: MouseEvent): void;
  selectTo(message: Message): void;
  pointerDown(message: Message, event: ReactPointerEvent): void;
}

export function useSelection(messages: () => readonly Message[], scroller: () => HTMLElement | null): SelectionState {
  const [active, setActive] = useState(false);
  const [selected, setSelected] = useState<ReadonlySet<number>>(new Set());
  const selectedRef = useRef(selected);
  selectedRef.current = selected;
  const lastClicked = useRef<number | null>(null);
  const limitShown = useRef(false);
  const stopDrag = useRef<(() => void) | null>(null);

  // One notice per gesture when the limit cut a selection short.
  const apply = useCallback((change: SelectionChange) => {
    selectedRef.current = change.selected;
    setSelected(change.selected);
    if (change.limited && !limitShown.current) {
      limitShown.current = true;
      toast.warning(selectionLimitText());
    }
  }, []);

  const begin = useCallback((message: Message) => {
    const start = typeof message.id === 'number' && isSelectable(message) ? new Set([message.id]) : new Set<number>();
    selectedRef.current = start;
    setSelected(start);
    lastClicked.current = typeof message.id === 'number' ? message.id : null;
    setActive(true);
  }, []);

  const end = useCallback(() => {
    stopDrag.current?.();
    setActive(false);
    setSelected(new Set());
    lastClicked.current = null;
  }, []);

  const rangeTo = useCallback(
    (message: Message) => {
      if (typeof message.id !== 'number') return;
      limitShown.current = false;
      apply(selectRange(messages(), selectedRef.current, lastClicked.current, message.id));
      lastClicked.current = message.id;
    },
    [apply, messages],
  );

  const click = useCallback(
    (message: Message, event: MouseEvent) => {
      if (!isSelectable(message) || typeof message.id !== 'number') return;
      if (event.shiftKey) {
        rangeTo(message);
        return;
      }
      limitShown.current = false;
      apply(toggleSelected(selectedRef.current, message.id));
      lastClicked.current = message.id;
    },
    [apply, rangeTo],
  );

  const pointerDown = useCallback(
    (message: Message, event: ReactPointerEvent) => {
      if (event.button !== 0 || typeof message.id !== 'number' || !isSelectable(message)) return;
      const startId = message.id;
      const startY = event.clientY;
      const base = selectedRef.current;
      const select = !base.has(startId);
      let dragging = false;
      let pointerY = startY;
      let frame = 0;
      limitShown.current = false;

      const paintAt = (x: number, y: number) => {
        const row = document.elementFromPoint(x, y)?.closest<HTMLElement>('[data-msgid]');
        const id = Number(row?.dataset.msgid);
        if (Number.isFinite(id) && id > 0) apply(paintRange(messages(), base, startId, id, select));
      };
      const scrollStep = () => {
        const list = scroller();
        if (!dragging || !list) return;
        const box = list.getBoundingClientRect();
        const depthTop = EDGE_PX - (pointerY - box.top);
        const depthBottom = EDGE_PX - (box.bottom - pointerY);
        if (depthTop > 0) list.scrollTop -= Math.min(MAX_SCROLL_PER_FRAME, (MAX_SCROLL_PER_FRAME * depthTop) / EDGE_PX);
        else if (depthBottom > 0) list.scrollTop += Math.min(MAX_SCROLL_PER_FRAME, (MAX_SCROLL_PER_FRAME * depthBottom) / EDGE_PX);
        frame = requestAnimationFrame(scrollStep);
      };
      const onMove = (move: PointerEvent) => {
        pointerY = move.clientY;
        if (!dragging && Math.abs(move.clientY - startY) >= DRAG_START_PX) {
          dragging = true;
          frame = requestAnimationFrame(scrollStep);
        }
        if (dragging) paintAt(move.clientX, move.clientY);
      };
      const swallowClick = (click: globalThis.MouseEvent) => {
        click.stopPropagation();
        click.preventDefault();
      };
      const finish = () => {
        window.removeEventListener('pointermove', onMove);
        window.removeEventListener('pointerup', onUp);
        cancelAnimationFrame(frame);
        stopDrag.current = null;
      };
      const onUp = () => {
        if (dragging) {
          lastClicked.current = startId;
          // The click that ends a drag is not a toggle.
          window.addEventListener('click', swallowClick, { capture: true, once: true });
          setTimeout(() => window.removeEventListener('click', swallowClick, { capture: true }), 0);
        }
        finish();
      };
      stopDrag.current?.();
      stopDrag.current = finish;
      window.addEventListener('pointermove', onMove);
      window.addEventListener('pointerup', onUp);
    },
    [apply, messages, scroller],
  );

  useEffect(() => () => stopDrag.current?.(), []);

  return { active, selected, begin, end, click, selectTo: rangeTo, pointerDown };
}
