// The WebSocket event types the server sends. Known types are their own canonical name
// (with three legacy aliases); families matched by the type as sent reach the bus as "unknown".

export const KNOWN_EVENT_TYPES = [
  'connection.ready',
  'account.suspended',
  'message.created',
  'message.recalled',
  'message.reaction.updated',
  'message.featured.updated',
  'message.component.updated',
  'conversation.updated',
  'conversation.read',
  'conversation.deleted',
  'conversation.temporary.closed',
  'conversation.temporary.blocked',
  'conversation.member.poked',
  'friend.request.created',
  'friend.request.accepted',
  'friend.request.rejected',
  'friend.request.ignored',
  'friendship.deleted',
  'temporary_block.deleted',
  'group.join_request.created',
  'group.join_request.accepted',
  'group.join_request.rejected',
  'group.member.joined',
  'group.member.invited',
  'group.member.left',
  'group.member.removed',
  'group.member.role_updated',
  'group.member.mute_updated',
  'group.member.title_updated',
  'group.member.level_updated',
  'group.announcement.created',
  'group.announcement.updated',
  'group.announcement.deleted',
  'group.checkin.created',
  'group.todo.updated',
  'group.file.updated',
  'group.file.folders.changed',
  'presence.updated',
  'notification.seen',
  'post.created',
  'post.updated',
  'post.deleted',
  'post.like.updated',
  'post.comment.created',
  'post.comment.like.updated',
  'post.comment.deleted',
  'post.notification.created',
  'post.notification.updated',
] as const;

export type KnownEventType = (typeof KNOWN_EVENT_TYPES)[number];
export type RealtimeEventType = KnownEventType | 'unknown';

/**
 * Types recognised by `rawType` only (their canonical name is "unknown"). Listed so that
 * subscribers can name them without typos; a trailing ".*" marks a family.
 */
export const RAW_EVENT_TYPES = [
  'conversation.typing',
  'conversation.emojis.updated',
  'moderation.*',
  'moderation.penalty',
  'moderation.violation.updated',
  'report.resolved',
  'jury.*',
  'jury.status.changed',
  'jury.queue.changed',
  'jury.points.changed',
  'jury.achievement.earned',
  'jury.hall.changed',
  'jury.case.settled',
  'jury.opinion.created',
  'jury.opinion.changed',
  'shop.*',
  'shop.changed',
  'shop.item.granted',
  'shop.item.expiring',
  'shop.item.expired',
  'shop.balance.changed',
  'user.cosmetics.updated',
  'account.level.up',
  'user.profile.liked',
  'red_packet.updated',
  'gift.received',
  'intimacy.*',
  'poll.updated',
  'task.changed',
  'teamup.*',
  'announcement.*',
  'announcement.published',
  'announcement.reaction.updated',
] as const;

export type RawEventPattern = (typeof RAW_EVENT_TYPES)[number];

const EVENT_ALIASES: Readonly<Record<string, KnownEventType>> = {
  'friend_request.created': 'friend.request.created',
  'friend_request.accepted': 'friend.request.accepted',
  'friend_request.rejected': 'friend.request.rejected',
};

const KNOWN = new Set<string>(KNOWN_EVENT_TYPES);

export function canonicalEventType(rawType: string): RealtimeEventType {
  if (Object.prototype.hasOwnProperty.call(EVENT_ALIASES, rawType)) return EVENT_ALIASES[rawType];
  return KNOWN.has(rawType) ? (rawType as KnownEventType) : 'unknown';
}

/** A decoded server event as it reaches the central handler and the bus. */
export interface RealtimeEvent {
  type: RealtimeEventType;
  rawType: string;
  data: unknown;
  /** Local time of arrival, ISO-8601. */
  receivedAt: string;
}

/**
 * Whether an event matches a name: the canonical type, the type as sent, or a family
 * written as "prefix.*".
 */
export function eventMatches(event: RealtimeEvent, name: string): boolean {
  if (name.endsWith('.*')) return event.rawType.startsWith(name.slice(0, -1));
  return event.type === name || event.rawType === name;
}
