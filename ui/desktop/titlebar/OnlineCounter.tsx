import { useQuery } from '@tanstack/react-query';
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { displayName } from '../../core/records/users';
import { useAppStore } from '../../core/state/store';
import { Avatar } from '../common/Avatar';
import { layerRoot } from '../common/layerRoot';
import { onlineUsersQuery } from './onlineUsers';
import { onlinePopoverPosition } from './placement';

const CLOSE_DELAY_MS = 120;

function OnlinePopover({
  anchor,
  count,
  onEnter,
  onLeave,
}: {
  anchor: HTMLElement;
  count: number;
  onEnter: () => void;
  onLeave: () => void;
}) {
  const query = useQuery(onlineUsersQuery(true));
  const [position, setPosition] = useState(() =>
    onlinePopoverPosition(anchor.getBoundingClientRect(), { width: window.innerWidth, height: window.innerHeight }),
  );
  useLayoutEffect(() => {
    const place = () =>
      setPosition(onlinePopoverPosition(anchor.getBoundingClientRect(), { width: window.innerWidth, height: window.innerHeight }));
    window.addEventListener('resize', place);
    window.addEventListener('scroll', place, true);
    return () => {
      window.removeEventListener('resize', place);
      window.removeEventListener('scroll', place, true);
    };
  }, [anchor]);

  const users = query.data?.users ?? [];
  return createPortal(
    <div
      className="wc-online-popover"
      data-window-action=""
      role="dialog"
      aria-label="当前在线"
      style={{ left: position.left, top: position.top, width: position.width }}
      onMouseEnter={onEnter}
      onMouseLeave={onLeave}
    >
      <header>
        <strong>当前在线</strong>
        <span>{count} 人</span>
      </header>
      {query.isPending ? (
        <p className="wc-online-empty">正在加载在线用户…</p>
      ) : users.length === 0 ? (
        <p className="wc-online-empty">暂时没有在线用户</p>
      ) : (
        <ul>
          {users.map((user) => (
            <li key={user.id}>
              <Avatar label={displayName(user, `用户 ${user.id}`)} user={user} size="sm" />
              <div>
                <span className="wc-online-name">{displayName(user, `用户 ${user.id}`)}</span>
                <span className="wc-online-meta">
                  @{user.username} · ID {user.id}
                </span>
              </div>
            </li>
          ))}
        </ul>
      )}
    </div>,
    layerRoot(),
  );
}

/** "在线 {n}" with a popover of the online users on hover or focus. */
export function OnlineCounter() {
  const storeCount = useAppStore((s) => s.onlineCount);
  const query = useQuery(onlineUsersQuery(true));
  const count = query.data?.count ?? storeCount;
  const anchor = useRef<HTMLButtonElement>(null);
  const [open, setOpen] = useState(false);
  const closeTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const cancelClose = useCallback(() => {
    if (closeTimer.current) clearTimeout(closeTimer.current);
    closeTimer.current = null;
  }, []);
  const show = () => {
    cancelClose();
    void query.refetch();
    setOpen(true);
  };
  const closeSoon = () => {
    cancelClose();
    closeTimer.current = setTimeout(() => setOpen(false), CLOSE_DELAY_MS);
  };
  useEffect(() => cancelClose, [cancelClose]);

  return (
    <>
      <button
        ref={anchor}
        type="button"
        className="wc-online-counter"
        title={`当前在线 ${count} 人`}
        onMouseEnter={show}
        onMouseLeave={closeSoon}
        onFocus={show}
        onBlur={closeSoon}
      >
        <span className="wc-online-dot" aria-hidden="true" />
        在线 {count}
      </button>
      {open && anchor.current && <OnlinePopover anchor={anchor.current} count={count} onEnter={cancelClose} onLeave={closeSoon} />}
    </>
  );
}
