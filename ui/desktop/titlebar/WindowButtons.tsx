import { Minus, Square, X } from 'lucide-react';
import { frameWindow } from './windowOps';

/** Minimise, maximise/restore and hide-to-tray, for hosts other than the Mac. */
export function WindowButtons() {
  return (
    <div className="wc-window-buttons">
      <button type="button" className="wc-window-button" aria-label="最小化窗口" title="最小化" onClick={frameWindow.minimize}>
        <Minus size={15} />
      </button>
      <button
        type="button"
        className="wc-window-button"
        aria-label="最大化或还原窗口"
        title="最大化/还原"
        onClick={frameWindow.toggleMaximize}
      >
        <Square size={12} />
      </button>
      <button
        type="button"
        className="wc-window-button wc-window-close"
        aria-label="隐藏到托盘"
        title="隐藏到托盘"
        onClick={frameWindow.close}
      >
        <X size={15} />
      </button>
    </div>
  );
}
