import { mergeConversation, type ConversationList } from '../../core/realtime/conversationList';
import type { Conversation, Message, MessageSetting } from '../../core/records/types';
import { messageSettingRequest } from './messageSettings';
import { sortConversations } from './ordering';

// Pure changes of the cached list made by user actions and own messages. Each returns the same
// array when nothing changed.

/**
 * An own message the server accepted becomes the entry's last message (unless a newer one is
 * already there), clears the unread count when the conversation is on screen, and the list is re-sorted.
 */
export function applyOwnMessage(
  list: ConversationList,
  message: Message & { conversation_id: number },
  visibleId: number | null,
): ConversationList {
  const index = list.findIndex((entry) => entry?.id === message.conversation_id);
  if (index < 0) return list;
  const current = list[index];
  const lastId = current.last_message?.id;
  const next: Conversation = { ...current };
  // A late answer for an older send must not replace a newer message that arrived meanwhile.
  const newer = typeof lastId !== 'number' || typeof message.id !== 'number' || message.id >= lastId;
  if (newer) {
    next.last_message = current.last_message && current.last_message.id === message.id ? { ...current.last_message, ...message } : message;
    if (typeof message.created_at === 'string') next.updated_at = message.created_at;
  }
  if (visibleId === message.conversation_id) next.unread_count = 0;
  const updated = list.slice();
  updated[index] = next;
  return sortConversations(updated);
}

/** Pins or unpins at once and puts the entry in its new place. */
export function withPinned(list: ConversationList, conversationId: number, pinned: boolean): ConversationList {
  const merged = mergeConversation(list, conversationId, { my_pinned: pinned });
  return merged === list ? list : sortConversations(merged);
}

export function withMessageSetting(list: ConversationList, conversationId: number, setting: MessageSetting): ConversationList {
  const pair = messageSettingRequest(setting);
  return mergeConversation(list, conversationId, { my_message_setting: pair.message_setting, my_do_not_disturb: pair.do_not_disturb });
}
