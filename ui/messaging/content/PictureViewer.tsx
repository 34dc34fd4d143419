import { useCallback, useEffect, useRef, useState, type MouseEvent, type PointerEvent, type WheelEvent } from 'react';
import { resolveMediaUrl } from '../../core/api/media';
import { useEscape } from './useEscape';

export const MIN_ZOOM = 0.35;
export const MAX_ZOOM = 5;

export function clampZoom(zoom: number): number {
  return Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, Math.round(zoom * 100) / 100));
}

interface PictureViewerProps {
  images: readonly string[];
  index: number;
  onClose: () => void;
}

/** One picture at a time, fitted to the window, with zoom, dragging and stepping. */
export function PictureViewer({ images, index, onClose }: PictureViewerProps) {
  const [current, setCurrent] = useState(() => Math.min(Math.max(0, index), Math.max(0, images.length - 1)));
  const [zoom, setZoom] = useState(1);
  const [offset, setOffset] = useState({ x: 0, y: 0 });
  const drag = useRef<{ x: number; y: number } | null>(null);
  const source = resolveMediaUrl(images[current]);
  useEscape(onClose);

  const step = useCallback(
    (delta: number) => {
      if (images.length < 2) return;
      setCurrent((at) => (at + delta + images.length) % images.length);
      setZoom(1);
      setOffset({ x: 0, y: 0 });
    },
    [images.length],
  );
  const zoomBy = useCallback((delta: number) => setZoom((value) => clampZoom(value + delta)), []);
  const reset = useCallback(() => {
    setZoom(1);
    setOffset({ x: 0, y: 0 });
  }, []);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'ArrowLeft') step(-1);
      else if (event.key === 'ArrowRight') step(1);
      else if (event.key === '+' || event.key === '=') zoomBy(0.2);
      else if (event.key === '-') zoomBy(-0.2);
      else if (event.key === '0') reset();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [step, zoomBy, reset]);

  const onWheel = (event: WheelEvent) => zoomBy(event.deltaY < 0 ? 0.15 : -0.15);
  const onPointerDown = (event: PointerEvent) => {
    drag.current = { x: event.clientX - offset.x, y: event.clientY - offset.y };
  };
  const onPointerMove = (event: PointerEvent) => {
    if (drag.current) setOffset({ x: event.clientX - drag.current.x, y: event.clientY - drag.current.y });
  };
  const endDrag = () => {
    drag.current = null;
  };
  const stop = (event: MouseEvent) => event.stopPropagation();

  return (
    <div className="wx-msg-overlay wx-msg-viewer" role="dialog" aria-modal="true" onClick={onClose} onWheel={onWheel}>
      {source ? (
        <img
          className="wx-msg-viewer-picture"
          src={source}
          alt="聊天图片"
          draggable={false}
          style={{ transform: `translate(${offset.x}px, ${offset.y}px) scale(${zoom})` }}
          onClick={stop}
          onPointerDown={onPointerDown}
          onPointerMove={onPointerMove}
          onPointerUp={endDrag}
          onPointerLeave={endDrag}
        />
      ) : (
        <span className="wx-msg-picture-missing">图片不可用</span>
      )}
      <div className="wx-msg-viewer-tools" onClick={stop}>
        {images.length > 1 && (
          <button type="button" aria-label="上一张" onClick={() => step(-1)}>
            ←
          </button>
        )}
        <button type="button" onClick={() => zoomBy(-0.2)}>
          缩小
        </button>
        <button type="button" onClick={reset}>{`${Math.round(zoom * 100)}%`}</button>
        <button type="button" onClick={() => zoomBy(0.2)}>
          放大
        </button>
        {images.length > 1 && (
          <button type="button" aria-label="下一张" onClick={() => step(1)}>
            →
          </button>
        )}
        {images.length > 1 && <span>{`${current + 1} / ${images.length}`}</span>}
      </div>
    </div>
  );
}
