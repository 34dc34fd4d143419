import { useEffect, useRef, type KeyboardEvent, type PointerEvent } from 'react';
import { LIST_WIDTH, setPaneWidth, WIDTH_KEY_STEP } from './paneWidths';

/** The separator on the list's right edge: drag, double-click for the default, Left/Right keys. */
export function PaneResizer({ width }: { width: number }) {
  const drag = useRef<{ startX: number; startWidth: number; latest: number } | null>(null);
  const frame = useRef<number | null>(null);

  useEffect(
    () => () => {
      if (frame.current !== null) cancelAnimationFrame(frame.current);
    },
    [],
  );

  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (event.button !== 0) return;
    event.preventDefault();
    event.currentTarget.setPointerCapture?.(event.pointerId);
    drag.current = { startX: event.clientX, startWidth: width, latest: width };
  };

  const onPointerMove = (event: PointerEvent<HTMLDivElement>) => {
    const state = drag.current;
    if (!state) return;
    state.latest = state.startWidth + event.clientX - state.startX;
    // Applied once per frame; stored only when the drag ends.
    if (frame.current === null) {
      frame.current = requestAnimationFrame(() => {
        frame.current = null;
        if (drag.current) setPaneWidth('list', drag.current.latest, false);
      });
    }
  };

  const endDrag = (event: PointerEvent<HTMLDivElement>) => {
    const state = drag.current;
    if (!state) return;
    drag.current = null;
    if (frame.current !== null) cancelAnimationFrame(frame.current);
    frame.current = null;
    event.currentTarget.releasePointerCapture?.(event.pointerId);
    setPaneWidth('list', state.latest, true);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key !== 'ArrowLeft' && event.key !== 'ArrowRight') return;
    event.preventDefault();
    setPaneWidth('list', width + (event.key === 'ArrowRight' ? WIDTH_KEY_STEP : -WIDTH_KEY_STEP), true);
  };

  return (
    <div
      className="wc-conv-resizer"
      role="separator"
      aria-orientation="vertical"
      aria-label="调整会话列表宽度"
      aria-valuemin={LIST_WIDTH.min}
      aria-valuemax={LIST_WIDTH.max}
      aria-valuenow={width}
      title="拖动调整宽度，双击恢复默认"
      tabIndex={0}
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={endDrag}
      onPointerCancel={endDrag}
      onDoubleClick={() => setPaneWidth('list', LIST_WIDTH.fallback, true)}
      onKeyDown={onKeyDown}
    />
  );
}
