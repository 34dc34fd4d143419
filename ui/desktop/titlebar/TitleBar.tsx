import { useRef } from 'react';
import { useAppStore } from '../../core/state/store';
import { isMacHost } from '../shell/host';
import { UpdatePill } from '../update/UpdatePill';
import { startsWindowDrag } from './dragRule';
import { Identity } from './Identity';
import { WindowButtons } from './WindowButtons';
import { frameWindow } from './windowOps';
import './titlebar.css';

/** The 40-px bar that replaces the hidden system title. */
export function TitleBar() {
  const bar = useRef<HTMLElement>(null);
  const signedIn = useAppStore((s) => s.token !== null && s.currentUser !== null);
  const mac = isMacHost();
  return (
    <header
      ref={bar}
      className="wc-titlebar"
      data-host={mac ? 'mac' : 'other'}
      onMouseDown={(event) => {
        if (bar.current && startsWindowDrag(event.nativeEvent, bar.current)) frameWindow.startDragging();
      }}
    >
      <div className="wc-titlebar-left">{signedIn && <Identity />}</div>
      <div className="wc-titlebar-right">
        <UpdatePill />
        {!mac && <WindowButtons />}
      </div>
    </header>
  );
}
