// Small parts of a timeline row: the avatar with its poke, the pending mark, the hover toolbar.
import { Forward, MoreHorizontal, Quote, SmilePlus } from 'lucide-react';
import { useEffect, useState, type MouseEvent } from 'react';
import { Avatar } from '../../desktop/common/Avatar';
import { senderNameOf } from '../content/messageBasics';
import { messageSenderId } from '../../core/records/messages';
import type { Message } from '../../core/records/types';
import { isForwardable } from './messageMenu';
import type { PendingEntry } from './pendingSource';
import { pokeHint } from './pokes';
import type { RowActions } from './rowActions';
import type { TimelineRow } from './useTimelineData';

export function RowAvatar({ message, poked, actions }: { message: Message; poked: boolean; actions: RowActions }) {
  const userId = messageSenderId(message);
  const name = senderNameOf(message);
  const onClick = (event: MouseEvent<HTMLButtonElement>) => {
    event.stopPropagation();
    if (userId !== null) actions.avatarClick(userId, event.currentTarget);
  };
  return (
    <button
      type="button"
      className={`tl-avatar${poked ? ' tl-avatar--poked' : ''}`}
      title={pokeHint(message.sender)}
      aria-label={`${name}的头像`}
      onClick={onClick}
    >
      <Avatar label={name} user={message.sender ?? undefined} toneKey={userId} size="md" />
    </button>
  );
}

const SPINNER_DELAY_MS = 1000;

/** Sending: a spinner after a second (voice at once); failed: a retry mark with the error as hover text. */
export function PendingMark({ entry, actions }: { entry: PendingEntry; actions: RowActions }) {
  const immediate = entry.message.type === 'voice';
  const [late, setLate] = useState(() => immediate || Date.now() - entry.startedAt >= SPINNER_DELAY_MS);
  useEffect(() => {
    if (entry.status !== 'sending' || late) return;
    const timer = setTimeout(() => setLate(true), Math.max(0, SPINNER_DELAY_MS - (Date.now() - entry.startedAt)));
    return () => clearTimeout(timer);
  }, [entry.startedAt, entry.status, late]);
  if (entry.status === 'failed') {
    return (
      <button
        type="button"
        className="tl-pending-failed"
        title={entry.error ?? '发送失败'}
        onClick={(event) => {
          event.stopPropagation();
          actions.retry(entry.nonce);
        }}
      >
        <span className="tl-pending-bang" aria-hidden="true">!</span>
        发送失败，点击重发
      </button>
    );
  }
  if (entry.status === 'sending' && late) return <span className="tl-spinner" role="status" aria-label="发送中" />;
  return null;
}

export function RowToolbar({ row, actions }: { row: TimelineRow; actions: RowActions }) {
  const { message } = row;
  const stop = (run: (event: MouseEvent<HTMLButtonElement>) => void) => (event: MouseEvent<HTMLButtonElement>) => {
    event.stopPropagation();
    run(event);
  };
  return (
    <div className="tl-toolbar" role="toolbar" aria-label="消息操作">
      <button type="button" title="表情回应" aria-label="表情回应" onClick={stop((e) => actions.openPicker(message, e.currentTarget))}>
        <SmilePlus size={15} />
      </button>
      <button type="button" title="引用" aria-label="引用" onClick={stop(() => actions.quote(message))}>
        <Quote size={15} />
      </button>
      {isForwardable(message) && (
        <button type="button" title="转发" aria-label="转发" onClick={stop(() => actions.forward(message))}>
          <Forward size={15} />
        </button>
      )}
      <button
        type="button"
        title="更多"
        aria-label="更多"
        onClick={stop((e) => {
          const box = e.currentTarget.getBoundingClientRect();
          actions.openMenu(row, box.left, box.bottom + 4);
        })}
      >
        <MoreHorizontal size={15} />
      </button>
    </div>
  );
}
