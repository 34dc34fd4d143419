// The message menu: quick reactions, then the entries that apply to this message.
import { Plus } from 'lucide-react';
import type { Message } from '../../core/records/types';
import { menuEntries, offersReactions, type MenuAction, type MenuFacts } from './messageMenu';
import { Popover } from './Popover';
import type { PendingEntry } from './pendingSource';

interface MessageMenuProps {
  x: number;
  y: number;
  message: Message;
  facts: MenuFacts;
  quick: readonly string[];
  onReact(emoji: string): void;
  onOpenPicker(): void;
  onAction(action: MenuAction): void;
  onClose(): void;
}

export function MessageMenu({ x, y, message, facts, quick, onReact, onOpenPicker, onAction, onClose }: MessageMenuProps) {
  const entries = menuEntries(message, facts);
  const run = (action: () => void) => () => {
    onClose();
    action();
  };
  return (
    <Popover x={x} y={y} onClose={onClose} label="消息菜单" role="menu" className="tl-menu">
      {offersReactions(message) && (
        <div className="tl-menu-reactions">
          {quick.map((emoji) => (
            <button key={emoji} type="button" className="tl-menu-emoji" aria-label={`回应 ${emoji}`} onClick={run(() => onReact(emoji))}>
              {emoji}
            </button>
          ))}
          <button type="button" className="tl-menu-emoji" aria-label="更多表情" title="更多表情" onClick={run(onOpenPicker)}>
            <Plus size={15} />
          </button>
        </div>
      )}
      {entries.map((entry) => (
        <button
          key={entry.action}
          type="button"
          role="menuitem"
          className={`tl-menu-item${entry.danger ? ' tl-menu-item--danger' : ''}`}
          disabled={entry.disabled}
          onClick={run(() => onAction(entry.action))}
        >
          {entry.label}
        </button>
      ))}
    </Popover>
  );
}

/** The menu of a pending own message: resend and delete, only once its send failed. */
export function PendingMenu({ x, y, entry, onRetry, onDiscard, onClose }: { x: number; y: number; entry: PendingEntry; onRetry(): void; onDiscard(): void; onClose(): void }) {
  const failed = entry.status === 'failed';
  return (
    <Popover x={x} y={y} onClose={onClose} label="消息菜单" role="menu" className="tl-menu">
      <button type="button" role="menuitem" className="tl-menu-item" disabled={!failed} onClick={() => (onClose(), onRetry())}>
        重发
      </button>
      <button type="button" role="menuitem" className="tl-menu-item tl-menu-item--danger" disabled={!failed} onClick={() => (onClose(), onDiscard())}>
        删除
      </button>
    </Popover>
  );
}
