import { badgeText } from './badgeText';
import './common.css';

/** A red count badge ("99+" above 99); nothing at 0. */
export function CountBadge({ count, className, label }: { count: number; className?: string; label?: string }) {
  const text = badgeText(count);
  if (text === null) return null;
  return (
    <span className={`wc-count-badge${className ? ` ${className}` : ''}`} aria-label={label}>
      {text}
    </span>
  );
}
