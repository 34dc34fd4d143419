import {
  onAccountSuspended,
  onModerationPenalty,
  onNotificationsChanged,
  onViolationUpdated,
} from './accountEvents';
import { onConversationGone, onConversationRead, onConversationUpdated } from './conversationEvents';
import type { RealtimeEvent } from './eventTypes';
import {
  onAnnouncementChanged,
  onCheckinCreated,
  onFriendshipChanged,
  onJoinRequestChanged,
  onMemberChanged,
  onMemberJoined,
  onMemberLeft,
} from './groupEvents';
import type { CentralHandlerContext, HandlerOutcome } from './handlerContext';
import { rethrowLater } from './hookList';
import {
  onComponentUpdated,
  onFeaturedUpdated,
  onMessageCreated,
  onMessageRecalled,
  onReactionUpdated,
} from './messageEvents';
import { onPresenceUpdated } from './presenceEvents';

type CoreRow = (data: unknown, context: CentralHandlerContext) => HandlerOutcome;

// Core rows of the catalogue, by canonical type (or by the type as sent for the families
// without a canonical name). Rows of feature areas are registered through the hooks.
const CORE_ROWS: Readonly<Record<string, CoreRow>> = {
  'account.suspended': onAccountSuspended,
  'message.created': onMessageCreated,
  'message.recalled': onMessageRecalled,
  'message.reaction.updated': onReactionUpdated,
  'message.featured.updated': onFeaturedUpdated,
  'message.component.updated': onComponentUpdated,
  'conversation.updated': onConversationUpdated,
  'conversation.read': onConversationRead,
  'conversation.deleted': onConversationGone,
  'conversation.temporary.closed': onConversationGone,
  'conversation.temporary.blocked': onConversationGone,
  'friend.request.created': onFriendshipChanged,
  'friend.request.accepted': onFriendshipChanged,
  'friend.request.rejected': onFriendshipChanged,
  'friend.request.ignored': onFriendshipChanged,
  'friendship.deleted': onFriendshipChanged,
  'group.join_request.created': onJoinRequestChanged,
  'group.join_request.accepted': onJoinRequestChanged,
  'group.join_request.rejected': onJoinRequestChanged,
  'group.member.joined': onMemberJoined,
  'group.member.invited': onMemberJoined,
  'group.member.left': onMemberLeft,
  'group.member.removed': onMemberLeft,
  'group.member.role_updated': onMemberChanged,
  'group.member.mute_updated': onMemberChanged,
  'group.member.title_updated': onMemberChanged,
  'group.member.level_updated': onMemberChanged,
  'group.announcement.created': onAnnouncementChanged,
  'group.announcement.updated': onAnnouncementChanged,
  'group.announcement.deleted': onAnnouncementChanged,
  'group.checkin.created': onCheckinCreated,
  'presence.updated': onPresenceUpdated,
  'moderation.penalty': onModerationPenalty,
  'moderation.violation.updated': onViolationUpdated,
  'report.resolved': onNotificationsChanged,
  'post.notification.created': onNotificationsChanged,
  'post.notification.updated': onNotificationsChanged,
};

/**
 * Applies one event to the client state: the core row, then the feature handlers, then the
 * bus. Suspensions and messages of ignored conversations stop here.
 */
export function handleRealtimeEvent(event: RealtimeEvent, context: CentralHandlerContext): void {
  const rowName = event.type === 'unknown' ? event.rawType : event.type;
  const row = Object.prototype.hasOwnProperty.call(CORE_ROWS, rowName) ? CORE_ROWS[rowName] : undefined;
  if (row) {
    let outcome: HandlerOutcome = 'pass';
    try {
      outcome = row(event.data, context);
    } catch (error) {
      // A fault in one row must not cost the features and the bus their event.
      rethrowLater(error);
    }
    if (outcome === 'drop') return;
  }
  context.deps.hooks.runHandlers(event, context);
  context.deps.bus.emit(event);
}
