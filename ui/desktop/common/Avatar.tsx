import { useState } from 'react';
import { avatarAppearance } from '../../core/records/avatar';
import type { User } from '../../core/records/types';
import './common.css';

export type AvatarSize = 'xs' | 'sm' | 'md' | 'lg' | 'xl';

interface AvatarProps {
  label: string | null | undefined;
  user?: User | null;
  url?: string | null;
  size?: AvatarSize;
  toneKey?: number | string | null;
  className?: string;
}

/** A user's picture cut to a circle, or a coloured disc with the label's first character. */
export function Avatar({ label, user, url, size = 'md', toneKey, className }: AvatarProps) {
  const [failedSrc, setFailedSrc] = useState<string | null>(null);
  let look = avatarAppearance({ label, user, url, toneKey });
  // A picture that fails to load falls back to the coloured initial.
  if (look.kind === 'picture' && look.src === failedSrc) look = avatarAppearance({ label, user, url: '', toneKey });
  const classes = `wc-avatar wc-avatar-${size}${className ? ` ${className}` : ''}`;
  if (look.kind === 'picture') {
    const src = look.src;
    return <img className={classes} src={src} alt="" draggable={false} onError={() => setFailedSrc(src)} />;
  }
  if (look.kind === 'task-assistant') {
    return (
      <span className={`${classes} wc-avatar-task`} aria-hidden="true">
        ✓
      </span>
    );
  }
  return (
    <span className={classes} style={{ background: look.color }} aria-hidden="true">
      {look.initial}
    </span>
  );
}
