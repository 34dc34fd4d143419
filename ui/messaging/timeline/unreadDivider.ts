// The unread snapshot of a timeline and where its divider "以下是新消息" stands.
import { findMember } from '../../core/records/members';
import type { Conversation, Member } from '../../core/records/types';
import { UNREAD_HINT_MIN } from './constants';
import type { ServerMessage } from './messagePages';

export interface UnreadSnapshot {
  count: number;
  lastReadId: number | null;
  /** The first unread message when it could be located without `lastReadId`. */
  knownId: number | null;
  resolved: boolean;
}

function positiveId(value: unknown): number | null {
  return typeof value === 'number' && Number.isInteger(value) && value > 0 ? value : null;
}

/** Taken once when the timeline is created, before reading clears the counters. */
export function takeUnreadSnapshot(
  conversation: Conversation | undefined,
  members: readonly Member[] | undefined,
  currentUserId: number | null,
): UnreadSnapshot {
  const unread = conversation?.unread_count;
  const count = typeof unread === 'number' && Number.isFinite(unread) ? Math.max(0, Math.floor(unread)) : 0;
  const own = currentUserId === null ? null : findMember(members ?? conversation?.members, currentUserId);
  const lastReadId = positiveId(conversation?.my_last_read_message_id) ?? positiveId(own?.last_read_message_id);
  return { count, lastReadId, knownId: null, resolved: false };
}

/** When the list first has rows: without a last-read id, the first unread is `count` rows from the end. */
export function resolveSnapshot(snapshot: UnreadSnapshot, shown: readonly ServerMessage[]): UnreadSnapshot {
  if (snapshot.resolved || shown.length === 0) return snapshot;
  const { count, lastReadId } = snapshot;
  const knownId = lastReadId === null && count > 0 && count < shown.length ? shown[shown.length - count].id : snapshot.knownId;
  return { ...snapshot, knownId, resolved: true };
}

/** The id of the message the divider stands before, or null for none. */
export function dividerTarget(snapshot: UnreadSnapshot, shown: readonly ServerMessage[]): number | null {
  if (snapshot.count <= 0 || shown.length === 0) return null;
  if (snapshot.knownId !== null && shown.some((message) => message.id === snapshot.knownId)) return snapshot.knownId;
  const { lastReadId } = snapshot;
  if (lastReadId === null) return null;
  // The first unread message is not loaded when everything shown is already newer.
  if (shown[0].id > lastReadId) return null;
  return shown.find((message) => message.id > lastReadId)?.id ?? null;
}

/** Whether the divider starts as seen: small counts need no hint. */
export function dividerInitiallySeen(snapshot: UnreadSnapshot): boolean {
  return snapshot.count < UNREAD_HINT_MIN;
}

export function unreadHintLabel(count: number): string {
  return `${count > 999 ? '999+' : count} 条新消息`;
}
