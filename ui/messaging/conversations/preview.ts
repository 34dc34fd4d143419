import type { Conversation, Message } from '../../core/records/types';
import { giftOf, giftSummary, redPacketOf, redPacketSummary } from '../content/featurePayloads';
import { firstText, list, own, text } from '../content/guards';
import { contentOf, isRecalled, metadataOf, typeOf } from '../content/messageBasics';
import { messageKind } from '../content/messageKind';

const TODO_MARK = '[群待办]';

function carriesGroupTodo(message: Message): boolean {
  const todo = own(metadataOf(message), 'group_todo');
  return todo !== undefined && todo !== null && todo !== false;
}

/** A claimable red packet waits in the conversation. */
export function hasPendingRedPacket(conversation: Conversation): boolean {
  return conversation.red_packet_pending === true;
}

/** The markers before the preview, in display order. */
export function previewPrefixes(conversation: Conversation): string[] {
  const prefixes: string[] = [];
  const last = conversation.last_message;
  const mention = conversation.mention_pending;
  if (mention === 'all' && last && carriesGroupTodo(last) && !isRecalled(last)) prefixes.push(TODO_MARK);
  else if (mention === 'me') prefixes.push('[有人@我]');
  else if (mention === 'all') prefixes.push('[@全体成员]');
  if (hasPendingRedPacket(conversation)) prefixes.push('[有红包]');
  return prefixes;
}

function senderName(message: Message): string {
  return firstText(message, ['sender_display_name']) ?? firstText(own(message, 'sender'), ['nickname', 'username']) ?? '有人';
}

function pictureCount(message: Message): number {
  return list(own(metadataOf(message), 'images')).filter((entry) => typeof entry === 'string' && entry.trim() !== '').length;
}

/** What the last message says, without the sender. */
function messageLine(conversation: Conversation, message: Message): string {
  const content = contentOf(message);
  switch (messageKind(message)) {
    case 'image':
    case 'sticker':
      return '[图片]';
    case 'voice':
      return '[语音]';
    case 'forward_bundle':
      return '[聊天记录]';
    case 'red_packet': {
      const packet = redPacketOf(message)!;
      return hasPendingRedPacket(conversation) ? (text(own(packet, 'greeting')) ?? '恭喜发财') : redPacketSummary(packet);
    }
    case 'gift':
      return giftSummary(giftOf(message));
  }
  if (typeOf(message) === 'gift') return giftSummary(undefined);
  if (conversation.mention_pending === 'all' && carriesGroupTodo(message) && content.startsWith(TODO_MARK)) {
    return content.slice(TODO_MARK.length).trim() || '群待办';
  }
  const pictures = pictureCount(message);
  if (pictures > 0) {
    const marker = pictures > 1 ? `[图片] ${pictures}张图片` : '[图片]';
    return content ? `${content} ${marker}` : marker;
  }
  return content || '新消息';
}

/** The one-line preview of a conversation's last message. */
export function conversationPreview(conversation: Conversation): string {
  const last = conversation.last_message;
  if (!last || typeof last !== 'object') return conversation.type === 'group' ? '群聊已创建' : '开始聊天吧';
  if (isRecalled(last)) return '消息已撤回';
  if (messageKind(last) === 'system') return contentOf(last) || '系统消息';
  const line = messageLine(conversation, last);
  return conversation.type === 'group' ? `${senderName(last)}: ${line}` : line;
}
