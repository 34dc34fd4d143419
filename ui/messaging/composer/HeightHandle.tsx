// The top edge of the composer: dragging it sets the height (132–420 px), saved when the drag ends.
import { useRef, type PointerEvent } from 'react';
import { clampHeight, writeHeight } from './preferences';

export function HeightHandle({ height, onHeight }: { height: number; onHeight: (height: number) => void }) {
  const drag = useRef<{ startY: number; startHeight: number; current: number } | null>(null);
  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (event.button !== 0) return;
    event.preventDefault();
    event.currentTarget.setPointerCapture(event.pointerId);
    drag.current = { startY: event.clientY, startHeight: height, current: height };
  };
  const onPointerMove = (event: PointerEvent<HTMLDivElement>) => {
    const state = drag.current;
    if (!state) return;
    state.current = clampHeight(state.startHeight + (state.startY - event.clientY));
    onHeight(state.current);
  };
  const onPointerUp = () => {
    const state = drag.current;
    drag.current = null;
    if (state) writeHeight(state.current);
  };
  return (
    <div
      className="cmp-resize"
      role="separator"
      aria-orientation="horizontal"
      aria-label="调整输入框高度"
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={onPointerUp}
      onPointerCancel={onPointerUp}
    />
  );
}
