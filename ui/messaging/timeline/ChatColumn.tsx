// The chat view's main area: the selected conversation with a compact header, or the empty state.
import { MessageSquare } from 'lucide-react';
import { conversationTitle, directPartner } from '../../core/records/conversations';
import type { Conversation } from '../../core/records/types';
import { selectCurrentUserId, useAppStore } from '../../core/state/store';
import { Avatar } from '../../desktop/common/Avatar';
import { useConversation } from '../conversations/conversationsQuery';
import { useTypingMap } from '../conversations/typing';
import { ChatTimelineLayout } from './ChatTimelineLayout';

function trimmed(value: unknown): string {
  return typeof value === 'string' ? value.trim() : '';
}

function secondLine(conversation: Conversation, me: number | null, typing: boolean): string {
  if (conversation.type === 'group') return `${typeof conversation.member_count === 'number' ? conversation.member_count : 0} 名成员`;
  if (typing) return '对方正在输入…';
  const partner = directPartner(conversation, me);
  const username = trimmed(partner?.username);
  return trimmed(partner?.presence_text) || trimmed(partner?.bio) || (username ? `@${username}` : '私聊');
}

function ChatHeader({ conversation }: { conversation: Conversation }) {
  const me = useAppStore(selectCurrentUserId);
  const typing = (useTypingMap().get(conversation.id ?? -1)?.length ?? 0) > 0;
  const title = conversationTitle(conversation, me);
  const partner = conversation.type === 'group' ? null : directPartner(conversation, me);
  return (
    <header className="tl-header">
      <Avatar label={title} user={partner} url={conversation.type === 'group' ? conversation.avatar_url : undefined} toneKey={conversation.id} size="md" />
      <div className="tl-header-text">
        <h2 className="tl-header-title">{title}</h2>
        <p className="tl-header-sub">{secondLine(conversation, me, typing)}</p>
      </div>
    </header>
  );
}

function EmptyColumn() {
  return (
    <div className="tl-empty-column">
      <MessageSquare size={40} strokeWidth={1.4} />
      <h2>选择一个会话</h2>
      <p>从左侧会话列表开始，或在好友页创建新的私聊和群聊。</p>
    </div>
  );
}

export function ChatColumn() {
  const activeId = useAppStore((s) => s.activeConversationId);
  const conversation = useConversation(activeId);
  if (activeId === null || !conversation) return <EmptyColumn />;
  // A new column (timeline, composer, strips) for every conversation.
  return <ChatTimelineLayout key={activeId} conversationId={activeId} conversation={conversation} header={<ChatHeader conversation={conversation} />} />;
}
