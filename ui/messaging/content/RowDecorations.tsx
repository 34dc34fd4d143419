import type { MouseEvent, ReactNode } from 'react';
import { formatClock, formatShortDateTime } from '../../core/records/time';
import type { Message } from '../../core/records/types';
import { senderNameOf } from './messageBasics';
import { reactionChips } from './reactions';
import { juryBadge, senderTag, type SenderTagOptions } from './senderLine';

/** Tag, jury badge, name and time above an ungrouped row; the friend badge is passed in by its feature. */
export function SenderLine({ message, options, friendBadge }: { message: Message; options?: SenderTagOptions; friendBadge?: ReactNode }) {
  const tag = senderTag(message, options);
  const jury = juryBadge(message.sender);
  return (
    <div className="wx-msg-sender">
      {tag && <span className={`wx-msg-sender-tag${tag.tone ? ` wx-msg-sender-tag--${tag.tone}` : ''}`}>{tag.text}</span>}
      {jury && (
        <span className="wx-msg-sender-jury" title={jury.hover}>
          {jury.label}
        </span>
      )}
      <span className="wx-msg-sender-name">{senderNameOf(message)}</span>
      {friendBadge}
      <time className="wx-msg-sender-time" title={formatShortDateTime(message.created_at)}>
        {formatClock(message.created_at)}
      </time>
    </div>
  );
}

interface ReactionBarProps {
  message: Message;
  onToggle?: (emoji: string) => void;
  onOpenPicker?: (event: MouseEvent) => void;
}

/** Reaction chips, the picker chip, and the featured and bookmarked marks. */
export function ReactionBar({ message, onToggle, onOpenPicker }: ReactionBarProps) {
  const chips = reactionChips(message.reactions);
  const marks = [message.featured === true && '群精华', message.bookmarked_by_me === true && '已收藏'].filter(Boolean);
  if (chips.length === 0 && marks.length === 0) return null;
  return (
    <div className="wx-msg-reactions">
      {chips.map((chip) => (
        <button
          key={chip.emoji}
          type="button"
          className={chip.mine ? 'wx-msg-reaction wx-msg-reaction--mine' : 'wx-msg-reaction'}
          title={chip.hover}
          onClick={(event) => {
            event.stopPropagation();
            onToggle?.(chip.emoji);
          }}
        >
          {`${chip.emoji} ${chip.count}`}
        </button>
      ))}
      {chips.length > 0 && onOpenPicker && (
        <button
          type="button"
          className="wx-msg-reaction"
          aria-label="添加回应"
          onClick={(event) => {
            event.stopPropagation();
            onOpenPicker(event);
          }}
        >
          +
        </button>
      )}
      {marks.map((mark) => (
        <span key={String(mark)} className="wx-msg-flag">
          {mark}
        </span>
      ))}
    </div>
  );
}
