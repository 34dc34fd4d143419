import { avatarAppearance } from '../../core/records/avatar';
import { str } from './guards';

interface CardAvatarProps {
  label: string;
  url?: unknown;
  toneKey?: number | string;
}

/** Picture when the address resolves, else a disc in one of the fixed tones with the initial. */
export function CardAvatar({ label, url, toneKey }: CardAvatarProps) {
  const look = avatarAppearance({ label, url: str(url) ?? null, toneKey: toneKey ?? label });
  if (look.kind === 'picture') return <img className="wx-msg-card-avatar" src={look.src} alt="" loading="lazy" />;
  if (look.kind === 'task-assistant') return <span className="wx-msg-card-avatar wx-msg-card-avatar--task">✓</span>;
  return (
    <span className="wx-msg-card-avatar" style={{ backgroundColor: look.color }}>
      {look.initial}
    </span>
  );
}
