import { realtimeKeys } from './cacheKeys';
import { invalidate } from './cacheUpdates';
import { effectiveMessageSetting, findConversation } from './conversationList';
import { asRecord, numberField } from './fields';
import type { CentralHandlerContext, HandlerOutcome } from './handlerContext';
import type { MembershipChange } from './hooks';

function conversationIdOf(data: unknown): number | null {
  const record = asRecord(data);
  return record ? numberField(record, 'conversation_id') : null;
}

export function onFriendshipChanged(_data: unknown, context: CentralHandlerContext): HandlerOutcome {
  const { queryClient } = context;
  invalidate(queryClient, realtimeKeys.friends());
  invalidate(queryClient, realtimeKeys.friendRequests());
  invalidate(queryClient, realtimeKeys.notifications());
  return 'pass';
}

export function onJoinRequestChanged(data: unknown, context: CentralHandlerContext): HandlerOutcome {
  if (conversationIdOf(data) === null) return 'pass';
  invalidate(context.queryClient, realtimeKeys.groupJoinRequests());
  invalidate(context.queryClient, realtimeKeys.notifications());
  context.reloadConversationList();
  return 'pass';
}

function onMembership(change: MembershipChange, data: unknown, context: CentralHandlerContext): HandlerOutcome {
  const conversationId = conversationIdOf(data);
  if (conversationId === null) return 'pass';
  const conversation = findConversation(context.queryClient.getQueryData(realtimeKeys.conversations()), conversationId);
  if (effectiveMessageSetting(conversation) === 'notify') {
    context.deps.hooks.membershipSound.run(change, conversationId);
  }
  context.reloadMembers(conversationId);
  context.reloadConversationList();
  return 'pass';
}

export const onMemberJoined = (data: unknown, context: CentralHandlerContext) => onMembership('join', data, context);
export const onMemberLeft = (data: unknown, context: CentralHandlerContext) => onMembership('leave', data, context);

export function onMemberChanged(data: unknown, context: CentralHandlerContext): HandlerOutcome {
  const conversationId = conversationIdOf(data);
  if (conversationId !== null) context.reloadMembers(conversationId);
  return 'pass';
}

export function onAnnouncementChanged(data: unknown, context: CentralHandlerContext): HandlerOutcome {
  const conversationId = conversationIdOf(data);
  if (conversationId !== null) invalidate(context.queryClient, realtimeKeys.groupAnnouncements(conversationId));
  return 'pass';
}

export function onCheckinCreated(data: unknown, context: CentralHandlerContext): HandlerOutcome {
  const conversationId = conversationIdOf(data);
  if (conversationId === null) return 'pass';
  invalidate(context.queryClient, realtimeKeys.groupCheckinStatus(conversationId));
  invalidate(context.queryClient, realtimeKeys.groupLeaderboard(conversationId));
  return 'pass';
}
