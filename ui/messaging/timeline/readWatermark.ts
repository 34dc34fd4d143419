// The read watermark: per conversation, the highest message id this client has reported read.
// A list reload that races a read report must not bring an old badge back.
import type { Conversation, MentionPending } from '../../core/records/types';

const watermarks = new Map<number, number>();

export function readWatermark(conversationId: number): number | undefined {
  return watermarks.get(conversationId);
}

/** Raises the watermark to the largest of the candidates and the previous value; returns it. */
export function raiseReadWatermark(conversationId: number, ...candidates: Array<number | null | undefined>): number | undefined {
  let mark = watermarks.get(conversationId);
  for (const candidate of candidates) {
    if (typeof candidate === 'number' && Number.isFinite(candidate) && (mark === undefined || candidate > mark)) mark = candidate;
  }
  if (mark !== undefined) watermarks.set(conversationId, mark);
  return mark;
}

/** Forgets every watermark (a different account signs in). */
export function clearReadWatermarks(): void {
  watermarks.clear();
}

type Marks = Pick<ReadonlyMap<number, number>, 'get'>;

/**
 * A freshly loaded list with each conversation's badge cleared when its last message is not
 * above the watermark. Unchanged entries (and an unchanged list) keep their identity.
 */
export function applyReadWatermarks<T extends Conversation>(list: readonly T[], marks: Marks = watermarks): T[] {
  let changed = false;
  const next = list.map((conversation) => {
    if (typeof conversation?.id !== 'number') return conversation;
    const mark = marks.get(conversation.id);
    if (mark === undefined) return conversation;
    const hasBadge = (conversation.unread_count ?? 0) !== 0 || (conversation.mention_pending ?? null) !== null;
    const lastId = conversation.last_message?.id;
    if (!hasBadge || (typeof lastId === 'number' && lastId > mark)) return conversation;
    changed = true;
    return { ...conversation, unread_count: 0, mention_pending: null };
  });
  return changed ? next : (list as T[]);
}

/** The list with the conversation's unread count and mention mark cleared (same list when already clear). */
export function clearUnreadInList<T extends Conversation>(list: readonly T[], conversationId: number): readonly T[] {
  const index = list.findIndex((entry) => entry?.id === conversationId);
  if (index < 0) return list;
  const entry = list[index];
  if ((entry.unread_count ?? 0) === 0 && (entry.mention_pending ?? null) === null) return list;
  const next = list.slice();
  next[index] = { ...entry, unread_count: 0, mention_pending: null };
  return next;
}

/**
 * After a read report, the server may say that a mention is still pending (older mentions
 * beyond the mark): the list takes it only when it differs and the list still shows unread messages.
 */
export function applyReadAnswer<T extends Conversation>(list: readonly T[], conversationId: number, answer: unknown): readonly T[] {
  const pending = typeof answer === 'object' && answer !== null ? (answer as { mention_pending?: unknown }).mention_pending : undefined;
  if (pending !== 'me' && pending !== 'all') return list;
  const index = list.findIndex((entry) => entry?.id === conversationId);
  if (index < 0) return list;
  const entry = list[index];
  if (entry.mention_pending === pending || (entry.unread_count ?? 0) <= 0) return list;
  const next = list.slice();
  next[index] = { ...entry, mention_pending: pending as MentionPending };
  return next;
}
