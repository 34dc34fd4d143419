import { useEffect, useId, useRef, type ReactNode } from 'react';
import { X } from 'lucide-react';
import './common.css';

interface DialogProps {
  title: string;
  onClose: () => void;
  children: ReactNode;
  footer?: ReactNode;
  /** false while work is underway that closing would hide. */
  closable?: boolean;
  width?: number;
  className?: string;
}

/** A modal card over the window; Escape and the backdrop close it. */
export function Dialog({ title, onClose, children, footer, closable = true, width = 440, className }: DialogProps) {
  const titleId = useId();
  const ref = useRef<HTMLDivElement>(null);
  const closeRef = useRef(onClose);
  closeRef.current = onClose;

  useEffect(() => {
    ref.current?.focus();
  }, []);

  useEffect(() => {
    if (!closable) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      event.stopPropagation();
      closeRef.current();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [closable]);

  return (
    <div
      className="wc-dialog-backdrop"
      data-window-action=""
      onMouseDown={(event) => {
        if (closable && event.target === event.currentTarget) onClose();
      }}
    >
      <div
        ref={ref}
        className={`wc-dialog${className ? ` ${className}` : ''}`}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        tabIndex={-1}
        style={{ width }}
      >
        <header className="wc-dialog-head">
          <h2 id={titleId}>{title}</h2>
          {closable && (
            <button type="button" className="wc-icon-button" aria-label="关闭" title="关闭" onClick={onClose}>
              <X size={16} />
            </button>
          )}
        </header>
        <div className="wc-dialog-body">{children}</div>
        {footer && <footer className="wc-dialog-foot">{footer}</footer>}
      </div>
    </div>
  );
}
