import { BellOff, Pin, X } from 'lucide-react';
import { memo, type MouseEvent, type KeyboardEvent, type Ref } from 'react';
import { effectiveMessageSetting } from '../../core/realtime/conversationList';
import { directPartner } from '../../core/records/conversations';
import { formatClock } from '../../core/records/time';
import type { Conversation } from '../../core/records/types';
import { Avatar } from '../../desktop/common/Avatar';
import { badgeText } from '../../desktop/common/badgeText';
import { MESSAGE_SETTING_LABELS } from './messageSettings';
import { conversationPreview, previewPrefixes } from './preview';
import { listTitle } from './titles';
import { typingPreview, type TypingUser } from './typing';
import { badgeCount } from './unread';

/** Longest preview handed to the page; the row cuts it visually anyway. */
const PREVIEW_CHARS = 140;

function oneLine(value: string): string {
  const line = value.replace(/\s+/g, ' ').trim();
  return line.length > PREVIEW_CHARS ? `${line.slice(0, PREVIEW_CHARS)}…` : line;
}

export interface ConversationRowProps {
  conversation: Conversation & { id: number };
  myUserId: number | null;
  selected: boolean;
  visibleId: number | null;
  pinned: boolean;
  typing: readonly TypingUser[];
  rowRef?: Ref<HTMLDivElement>;
  onSelect(conversationId: number): void;
  onMenu(conversation: Conversation & { id: number }, x: number, y: number): void;
}

function QuietIcon({ setting }: { setting: 'silent' | 'ignore' }) {
  const label = MESSAGE_SETTING_LABELS[setting];
  const Icon = setting === 'silent' ? BellOff : X;
  return (
    <span className="wc-conv-quiet" title={label} role="img" aria-label={label} data-setting={setting}>
      <Icon size={13} strokeWidth={2} />
    </span>
  );
}

function ConversationRowView({ conversation, myUserId, selected, visibleId, pinned, typing, rowRef, onSelect, onMenu }: ConversationRowProps) {
  const title = listTitle(conversation, myUserId);
  const partner = conversation.type === 'direct' ? directPartner(conversation, myUserId) : null;
  const setting = effectiveMessageSetting(conversation);
  const badge = badgeText(badgeCount(conversation, visibleId));
  const typingLine = typingPreview(conversation.type, typing);
  const prefixes = typingLine ? [] : previewPrefixes(conversation);
  const preview = oneLine(typingLine ?? conversationPreview(conversation));
  const pending = conversation.pending_join_request_count;
  const emphasised = badge !== null && setting === 'notify';

  const openMenu = (event: MouseEvent<HTMLDivElement>) => {
    event.preventDefault();
    onMenu(conversation, event.clientX, event.clientY);
  };
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      onSelect(conversation.id);
    } else if (event.key === 'ContextMenu' || (event.key === 'F10' && event.shiftKey)) {
      event.preventDefault();
      const box = event.currentTarget.getBoundingClientRect();
      onMenu(conversation, box.left + 24, box.bottom - 8);
    }
  };

  return (
    <div
      ref={rowRef}
      role="option"
      tabIndex={selected ? 0 : -1}
      aria-selected={selected}
      className="wc-conv-row"
      data-conversation-id={conversation.id}
      data-selected={selected || undefined}
      data-pinned={pinned || undefined}
      data-emphasis={emphasised || undefined}
      data-setting={setting}
      onClick={() => onSelect(conversation.id)}
      onContextMenu={openMenu}
      onKeyDown={onKeyDown}
    >
      <Avatar
        label={title}
        user={partner}
        url={conversation.type === 'group' ? (conversation.avatar_url ?? '') : undefined}
        toneKey={partner?.id ?? conversation.id}
        size="md"
        className="wc-conv-avatar"
      />
      <div className="wc-conv-main">
        <div className="wc-conv-line">
          <span className="wc-conv-title">{title}</span>
          {pinned && (
            <span className="wc-conv-pin" title="已置顶" aria-hidden="true">
              <Pin size={11} strokeWidth={2.2} />
            </span>
          )}
          <time className="wc-conv-time">{formatClock(conversation.updated_at)}</time>
        </div>
        <div className="wc-conv-line">
          <span className="wc-conv-preview" data-typing={typingLine ? true : undefined}>
            {prefixes.map((prefix) => (
              <span key={prefix} className="wc-conv-prefix" data-prefix={prefix}>
                {prefix}
              </span>
            ))}
            <span className="wc-conv-preview-text">{preview}</span>
          </span>
          {typeof pending === 'number' && pending > 0 && <span className="wc-conv-pending">待审 {pending}</span>}
          {setting !== 'notify' && <QuietIcon setting={setting} />}
          {badge !== null && (
            <span className="wc-conv-badge" data-muted={setting !== 'notify' || undefined}>
              {badge}
            </span>
          )}
        </div>
      </div>
    </div>
  );
}

export const ConversationRow = memo(ConversationRowView);
