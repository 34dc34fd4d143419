// A floating panel at a point of the window, kept inside it; Escape and clicks outside close it.
import { useEffect, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';

interface PopoverProps {
  x: number;
  y: number;
  onClose(): void;
  label: string;
  role?: 'menu' | 'dialog';
  className?: string;
  children: ReactNode;
}

const EDGE = 8;

export function Popover({ x, y, onClose, label, role = 'dialog', className, children }: PopoverProps) {
  const ref = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState({ left: x, top: y, ready: false });
  const close = useRef(onClose);
  close.current = onClose;

  useLayoutEffect(() => {
    const box = ref.current?.getBoundingClientRect();
    if (!box) return;
    const left = Math.max(EDGE, Math.min(x, window.innerWidth - box.width - EDGE));
    const top = y + box.height + EDGE > window.innerHeight ? Math.max(EDGE, y - box.height) : y;
    setPlace({ left, top, ready: true });
  }, [x, y]);

  useEffect(() => {
    const onPointer = (event: PointerEvent) => {
      if (!ref.current?.contains(event.target as Node)) close.current();
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') {
        event.stopPropagation();
        close.current();
      }
    };
    const onBlur = () => close.current();
    document.addEventListener('pointerdown', onPointer, true);
    window.addEventListener('keydown', onKey, true);
    window.addEventListener('blur', onBlur);
    return () => {
      document.removeEventListener('pointerdown', onPointer, true);
      window.removeEventListener('keydown', onKey, true);
      window.removeEventListener('blur', onBlur);
    };
  }, []);

  return createPortal(
    <div
      ref={ref}
      role={role}
      aria-label={label}
      className={`tl-popover${className ? ` ${className}` : ''}`}
      style={{ left: place.left, top: place.top, visibility: place.ready ? 'visible' : 'hidden' }}
    >
      {children}
    </div>,
    document.body,
  );
}
