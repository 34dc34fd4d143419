import type { Message } from '../records/types';
import { replayAfterFetch } from './arrivalsDuringFetch';
import { realtimeKeys } from './cacheKeys';
import { invalidate, updateCached } from './cacheUpdates';
import {
  applyIncomingMessage,
  effectiveMessageSetting,
  findConversation,
  isConversationList,
  patchLastMessage,
  type ConversationList,
} from './conversationList';
import { asRecord, numberField, stringField, without, type DataRecord } from './fields';
import type { CentralHandlerContext, HandlerOutcome } from './handlerContext';
import { insertMessage, isMessagePages, patchMessage, type MessagePages } from './messageCache';
import { mentionOf, mergeComponentState, mergeMessageFields, reactionsFor, setFeatured } from './messagePatches';

type CachedMessage = Message & { id: number; conversation_id: number };

function patchCachedMessage(
  context: CentralHandlerContext,
  conversationId: number,
  messageId: number,
  patch: (message: Message) => Message,
  alsoLastMessage: boolean,
): void {
  const { queryClient } = context;
  const change = (cache: MessagePages) => patchMessage(cache, messageId, patch);
  updateCached(queryClient, realtimeKeys.messages(conversationId), isMessagePages, change);
  replayAfterFetch(queryClient, realtimeKeys.messages(conversationId), isMessagePages, change);
  if (alsoLastMessage) {
    const patchLast = (list: ConversationList) => patchLastMessage(list, conversationId, messageId, patch);
    updateCached(queryClient, realtimeKeys.conversations(), isConversationList, patchLast);
    replayAfterFetch(queryClient, realtimeKeys.conversations(), isConversationList, patchLast);
  }
}

export function onMessageCreated(data: unknown, context: CentralHandlerContext): HandlerOutcome {
  const record = asRecord(data);
  const conversationId = record && numberField(record, 'conversation_id');
  if (!record || conversationId === null) return 'pass';
  const { queryClient, deps, currentUserId } = context;

  const conversation = findConversation(queryClient.getQueryData(realtimeKeys.conversations()), conversationId);
  const setting = effectiveMessageSetting(conversation);
  if (conversation && setting === 'ignore') return 'drop';
  if (!conversation) context.reloadConversationList();

  const messageId = numberField(record, 'id');
  if (messageId === null) return 'pass';
  const message = record as CachedMessage;

  const isNewKey = context.recentMessages.add(`${conversationId}:${messageId}`);
  const readMark = context.readMarks.get(conversationId);
  const fresh =
    isNewKey &&
    !(currentUserId !== null && message.sender_id === currentUserId) &&
    (readMark === undefined || messageId > readMark) &&
    conversation?.last_message?.id !== messageId;

  if (fresh) deps.hooks.freshMessage.run({ message, conversation, setting });

  const visibleId = deps.store.getVisibleConversationId();
  const mention = fresh ? mentionOf(message, currentUserId) : null;
  updateCached(queryClient, realtimeKeys.conversations(), isConversationList, (list) =>
    applyIncomingMessage(list, message, visibleId, fresh, mention),
  );
  // A list read by the server before this message was stored is brought up to date once it lands;
  // a list whose entry already shows this message or a later one was read after it.
  replayAfterFetch(queryClient, realtimeKeys.conversations(), isConversationList, (list) => {
    const shown = findConversation(list, conversationId)?.last_message?.id;
    if (typeof shown === 'number' && shown >= messageId) return list;
    return applyIncomingMessage(list, message, deps.store.getVisibleConversationId(), fresh, mention);
  });
  const insert = (cache: MessagePages) => insertMessage(cache, message);
  updateCached(queryClient, realtimeKeys.messages(conversationId), isMessagePages, insert);
  replayAfterFetch(queryClient, realtimeKeys.messages(conversationId), isMessagePages, insert);
  if (typeof message.client_nonce === 'string') deps.hooks.messageEcho.run(message);
  return 'pass';
}

/** The conversation and message a message event refers to, when both are numbers. */
function messageTarget(
  data: unknown,
  acceptIdAsMessageId = false,
): { record: DataRecord; conversationId: number; messageId: number } | null {
  const record = asRecord(data);
  if (!record) return null;
  const conversationId = numberField(record, 'conversation_id');
  const messageId = numberField(record, 'message_id') ?? (acceptIdAsMessageId ? numberField(record, 'id') : null);
  return conversationId === null || messageId === null ? null : { record, conversationId, messageId };
}

export function onMessageRecalled(data: unknown, context: CentralHandlerContext): HandlerOutcome {
  const target = messageTarget(data, true);
  if (!target) return 'pass';
  const fields = without(target.record, 'conversation_id', 'message_id', 'id');
  patchCachedMessage(context, target.conversationId, target.messageId, mergeMessageFields(fields), true);
  return 'pass';
}

export function onReactionUpdated(data: unknown, context: CentralHandlerContext): HandlerOutcome {
  const target = messageTarget(data);
  const reactions = target?.record.reactions;
  if (!target || !Array.isArray(reactions)) return 'pass';
  const replaced = reactionsFor(reactions, context.currentUserId);
  patchCachedMessage(context, target.conversationId, target.messageId, (message) => ({ ...message, reactions: replaced }), false);
  return 'pass';
}

export function onFeaturedUpdated(data: unknown, context: CentralHandlerContext): HandlerOutcome {
  const target = messageTarget(data);
  const featured = target?.record.featured;
  if (!target || typeof featured !== 'boolean') return 'pass';
  patchCachedMessage(context, target.conversationId, target.messageId, setFeatured(featured), false);
  // The group details follow through a feature handler registered for this event.
  invalidate(context.queryClient, realtimeKeys.featuredMessages(target.conversationId));
  return 'pass';
}

export function onComponentUpdated(data: unknown, context: CentralHandlerContext): HandlerOutcome {
  const target = messageTarget(data);
  if (!target) return 'pass';
  const componentId = stringField(target.record, 'component_id');
  const state = asRecord(target.record.state);
  if (componentId === null || state === null) return 'pass';
  patchCachedMessage(context, target.conversationId, target.messageId, mergeComponentState(componentId, state), true);
  return 'pass';
}
