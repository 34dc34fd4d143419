import { useCallback, useRef, useState } from 'react';
import { displayName, isSignedInUser } from '../../core/records/users';
import { useAppStore } from '../../core/state/store';
import { Avatar } from '../common/Avatar';
import { CountBadge } from '../common/CountBadge';
import { OwnProfileCard } from '../profileCard/OwnProfileCard';
import { OnlineCounter } from './OnlineCounter';

/** Left part of the title bar while signed in: own card button, bio, online counter, unread badge. */
export function Identity() {
  const user = useAppStore((s) => s.currentUser);
  const unread = useAppStore((s) => s.unreadCount);
  const button = useRef<HTMLButtonElement>(null);
  const [open, setOpen] = useState(false);
  const close = useCallback((returnFocus: boolean) => {
    setOpen(false);
    if (returnFocus) button.current?.focus();
  }, []);
  if (!isSignedInUser(user)) return null;
  const name = displayName(user, '用户');
  const bio = typeof user.bio === 'string' && user.bio.trim() !== '' ? user.bio.trim() : '咕咕咕~';
  return (
    <>
      <button
        ref={button}
        type="button"
        className="wc-identity-button"
        aria-label={`${name}，我的资料卡`}
        aria-expanded={open}
        title={open ? undefined : '我的资料卡'}
        onClick={() => setOpen((v) => !v)}
      >
        <Avatar label={name} user={user} size="xs" />
        <span className="wc-identity-name">{name}</span>
      </button>
      <span className="wc-identity-bio" title={bio}>
        {bio}
      </span>
      <OnlineCounter />
      <CountBadge count={unread} className="wc-titlebar-unread" label="未读消息" />
      {open && button.current && <OwnProfileCard user={user} anchor={button.current} onClose={close} />}
    </>
  );
}
