import { replayAfterFetch } from './arrivalsDuringFetch';
import { realtimeKeys } from './cacheKeys';
import { updateCached } from './cacheUpdates';
import {
  clearReadBadge,
  findConversation,
  isConversationList,
  mergeConversation,
  removeConversation,
  type ConversationList,
} from './conversationList';
import { asRecord, numberField, without } from './fields';
import type { CentralHandlerContext, HandlerOutcome } from './handlerContext';

function conversationIdOf(data: unknown): number | null {
  const record = asRecord(data);
  return record ? numberField(record, 'conversation_id') : null;
}

export function onConversationUpdated(data: unknown, context: CentralHandlerContext): HandlerOutcome {
  const record = asRecord(data);
  const conversationId = record && numberField(record, 'conversation_id');
  if (!record || conversationId === null) return 'pass';
  const { queryClient } = context;
  if (!findConversation(queryClient.getQueryData(realtimeKeys.conversations()), conversationId)) {
    context.reloadConversationList();
    return 'pass';
  }
  const fields = without(record, 'conversation_id', 'id');
  const merge = (list: ConversationList) => mergeConversation(list, conversationId, fields);
  updateCached(queryClient, realtimeKeys.conversations(), isConversationList, merge);
  replayAfterFetch(queryClient, realtimeKeys.conversations(), isConversationList, merge);
  return 'pass';
}

/** Own reads on another device: remember the highest mark and clear the badge it covers. */
export function onConversationRead(data: unknown, context: CentralHandlerContext): HandlerOutcome {
  const record = asRecord(data);
  if (!record || context.currentUserId === null) return 'pass';
  const conversationId = numberField(record, 'conversation_id');
  const userId = numberField(record, 'user_id');
  const lastReadId = numberField(record, 'last_read_message_id');
  if (conversationId === null || lastReadId === null || userId !== context.currentUserId) return 'pass';
  const stored = context.readMarks.get(conversationId);
  if (stored !== undefined && lastReadId < stored) return 'pass';
  context.readMarks.set(conversationId, lastReadId);
  updateCached(context.queryClient, realtimeKeys.conversations(), isConversationList, (list) =>
    clearReadBadge(list, conversationId, lastReadId),
  );
  return 'pass';
}

/** Deleted, or a temporary conversation closed or blocked: it leaves the client entirely. */
export function onConversationGone(data: unknown, context: CentralHandlerContext): HandlerOutcome {
  const conversationId = conversationIdOf(data);
  if (conversationId === null) return 'pass';
  const { queryClient, deps } = context;
  if (deps.store.getActiveConversationId() === conversationId) deps.store.clearActiveConversation();
  const remove = (list: ConversationList) => removeConversation(list, conversationId);
  updateCached(queryClient, realtimeKeys.conversations(), isConversationList, remove);
  replayAfterFetch(queryClient, realtimeKeys.conversations(), isConversationList, remove);
  queryClient.removeQueries({ queryKey: realtimeKeys.messages(conversationId) });
  queryClient.removeQueries({ queryKey: realtimeKeys.conversationMembers(conversationId) });
  queryClient.removeQueries({ queryKey: realtimeKeys.conversationMembersPage(conversationId) });
  context.reloadConversationList();
  return 'pass';
}
