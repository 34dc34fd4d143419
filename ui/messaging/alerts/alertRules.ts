// Which new message raises a sound and a desktop notification, and the notification's text.
import { mentionOf } from '../../core/realtime/messagePatches';
import { effectiveMessageSetting } from '../../core/realtime/conversationList';
import type { Conversation, Message } from '../../core/records/types';
import { giftOf, giftSummary, redPacketOf, redPacketSummary } from '../content/featurePayloads';
import { firstText, own } from '../content/guards';
import { contentOf, senderIdOf } from '../content/messageBasics';
import { messageKind } from '../content/messageKind';
import { pokeOf, pokeSentence } from '../content/systemNotice';

export interface MessageAlertInput {
  message: Message;
  /** The list entry, or undefined when the conversation is not in the list. */
  conversation: Conversation | undefined;
  currentUserId: number | null;
  visibleConversationId: number | null;
  /** The interface panel is open, not minimised, and the page is visible. */
  interfaceShown: boolean;
}

export interface MessageAlert {
  slot: 'message' | 'mention';
  title: string;
  body: string;
}

/** One line for a notification body. */
export function notificationSummary(message: Message): string {
  switch (messageKind(message)) {
    case 'image':
    case 'sticker':
      return '[图片]';
    case 'voice':
      return '[语音]';
    case 'forward_bundle':
      return '[聊天记录]';
    case 'red_packet':
      return redPacketSummary(redPacketOf(message) ?? {});
    case 'gift':
      return giftSummary(giftOf(message));
  }
  return contentOf(message).replace(/\s+/g, ' ').trim() || '新消息';
}

function senderNames(message: Message): string | undefined {
  return firstText(message, ['sender_display_name']) ?? firstText(own(message, 'sender'), ['nickname', 'username']);
}

export function notificationTitle(message: Message, conversation: Conversation | undefined): string {
  return firstText(conversation, ['display_title', 'title']) ?? senderNames(message) ?? 'WexaChat';
}

export function notificationBody(message: Message, conversation: Conversation | undefined, currentUserId: number | null): string {
  const poke = pokeOf(message);
  if (poke) return pokeSentence(poke, currentUserId);
  const summary = notificationSummary(message);
  return conversation?.type === 'group' ? `${senderNames(message) ?? '有人'}：${summary}` : summary;
}

function conversationIdOf(message: Message, conversation: Conversation | undefined): number | undefined {
  return typeof message.conversation_id === 'number' ? message.conversation_id : conversation?.id;
}

/** The sound and notification for a fresh message, or null when it raises neither. */
export function planMessageAlert(input: MessageAlertInput): MessageAlert | null {
  const { message, conversation, currentUserId } = input;
  if (currentUserId === null || senderIdOf(message) === currentUserId) return null;
  const conversationId = conversationIdOf(message, conversation);
  if (input.interfaceShown && conversationId !== undefined && conversationId === input.visibleConversationId) return null;
  if (effectiveMessageSetting(conversation) !== 'notify') return null;
  const poke = pokeOf(message);
  if (poke && poke.userId !== currentUserId) return null;
  return {
    slot: mentionOf(message, currentUserId) ? 'mention' : 'message',
    title: notificationTitle(message, conversation),
    body: notificationBody(message, conversation, currentUserId),
  };
}
