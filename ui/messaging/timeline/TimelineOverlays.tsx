// The pieces drawn around the rows: list states, edges, floating buttons, typing and selection bars.
import { ArrowDown, ChevronsUp } from 'lucide-react';
import { typingText } from './typingState';
import type { TypingUser } from './typingState';
import { unreadHintLabel } from './unreadDivider';

export function ListState({ state, onRetry }: { state: 'loading' | 'error' | 'empty'; onRetry(): void }) {
  if (state === 'loading') return <div className="tl-state" role="status">正在加载消息…</div>;
  if (state === 'error') {
    return (
      <div className="tl-state tl-state--error" role="alert">
        <span>消息加载失败</span>
        <button type="button" className="wc-button" onClick={onRetry}>
          重试
        </button>
      </div>
    );
  }
  return <div className="tl-state">还没有消息，发一句打个招呼吧</div>;
}

export function TopEdge({ loading, hasOlder }: { loading: boolean; hasOlder: boolean }) {
  if (loading) return <div className="tl-edge" role="status">正在加载更早的消息…</div>;
  if (!hasOlder) return <div className="tl-edge">没有更早的消息了</div>;
  return <div className="tl-edge tl-edge--idle" />;
}

export function BottomEdge({ loading }: { loading: boolean }) {
  return loading ? <div className="tl-edge" role="status">正在加载更新的消息…</div> : <div className="tl-edge tl-edge--idle" />;
}

/** "{n}条新消息" with a badge while messages arrived below, else "回到最新". */
export function LatestButton({ count, onClick }: { count: number; onClick(): void }) {
  const badge = count > 99 ? '99+' : String(count);
  return (
    <button type="button" className="tl-float tl-float--latest" onClick={onClick}>
      <ArrowDown size={14} />
      {count > 0 ? (
        <>
          <span>{`${count}条新消息`}</span>
          <span className="tl-float-badge">{badge}</span>
        </>
      ) : (
        <span>回到最新</span>
      )}
    </button>
  );
}

export function UnreadHint({ count, busy, onClick }: { count: number; busy: boolean; onClick(): void }) {
  return (
    <button type="button" className="tl-float tl-float--unread" title="跳到第一条未读消息" disabled={busy} onClick={onClick}>
      <ChevronsUp size={14} />
      <span>{unreadHintLabel(count)}</span>
    </button>
  );
}

export function TypingBar({ users }: { users: readonly TypingUser[] }) {
  const text = typingText(users.map((user) => user.name));
  return (
    <div className={`tl-typing${text ? ' tl-typing--on' : ''}`} aria-live="polite">
      {text && (
        <>
          <span>{text}</span>
          <span className="tl-typing-dots" aria-hidden="true">
            <i />
            <i />
            <i />
          </span>
        </>
      )}
    </div>
  );
}

export function SelectionBar({ count, onCopy, onForward, onCancel }: { count: number; onCopy(): void; onForward(): void; onCancel(): void }) {
  return (
    <div className="tl-selection-bar" role="toolbar" aria-label="多选">
      <span className="tl-selection-count">{`已选择 ${count} 条消息`}</span>
      <button type="button" className="wc-button" disabled={count === 0} onClick={onCopy}>
        复制
      </button>
      <button type="button" className="wc-button wc-button-primary" disabled={count === 0} onClick={onForward}>
        合并转发
      </button>
      <button type="button" className="wc-button" onClick={onCancel}>
        取消
      </button>
    </div>
  );
}
