import { timeMs } from '../records/time';
import type { Conversation, MentionPending, Message, MessageSetting } from '../records/types';

// Pure updates of the cached conversation list. Each returns the same array when nothing
// changed, and otherwise a new array in which only the changed entries are new objects.

export type ConversationList = readonly Conversation[];

export function effectiveMessageSetting(conversation: Conversation | undefined): MessageSetting {
  if (!conversation) return 'notify';
  if (conversation.my_message_setting === 'ignore') return 'ignore';
  if (conversation.my_do_not_disturb === true || conversation.my_message_setting === 'silent') return 'silent';
  return 'notify';
}

// Entries are replaced, never changed in place, so an entry's activity time is remembered by
// identity: moving one entry past thousands then parses no dates.
const activityCache = new WeakMap<Conversation, number>();

/** Time of the last activity: last message, else update, else creation; 0 when unreadable. */
export function lastActivityMs(conversation: Conversation): number {
  let value = activityCache.get(conversation);
  if (value === undefined) {
    value =
      timeMs(conversation.last_message?.created_at) ??
      timeMs(conversation.updated_at) ??
      timeMs(conversation.created_at) ??
      0;
    activityCache.set(conversation, value);
  }
  return value;
}

/** Pinned first, then newest activity first, then larger id first. */
export function compareConversations(a: Conversation, b: Conversation): number {
  const pinned = Number(b.my_pinned === true) - Number(a.my_pinned === true);
  if (pinned !== 0) return pinned;
  const activity = lastActivityMs(b) - lastActivityMs(a);
  if (activity !== 0) return activity;
  return (b.id ?? 0) - (a.id ?? 0);
}

export function isConversationList(value: unknown): value is ConversationList {
  return Array.isArray(value);
}

export function findConversation(list: unknown, conversationId: number): Conversation | undefined {
  if (!isConversationList(list)) return undefined;
  return list.find((entry) => entry?.id === conversationId);
}

function replaceEntry(list: ConversationList, index: number, entry: Conversation): Conversation[] {
  const next = list.slice();
  next[index] = entry;
  return next;
}

/** Moves the entry at `index` up past the entries that now sort after it. */
function moveUp(list: Conversation[], index: number): Conversation[] {
  const entry = list[index];
  let target = index;
  while (target > 0 && compareConversations(entry, list[target - 1]) < 0) target -= 1;
  if (target === index) return list;
  list.splice(index, 1);
  list.splice(target, 0, entry);
  return list;
}

function shallowEqual(a: object, b: object): boolean {
  const aKeys = Object.keys(a);
  if (aKeys.length !== Object.keys(b).length) return false;
  return aKeys.every((key) => Object.is((a as Record<string, unknown>)[key], (b as Record<string, unknown>)[key]));
}

/**
 * A live message from someone else (or an echo of the user's own) changes its list entry:
 * the last message and time, the unread count (0 while visible, +1 when `counts`), and the
 * mention marker, never lowering "me" to "all".
 */
export function applyIncomingMessage(
  list: ConversationList,
  message: Message & { id: number; conversation_id: number },
  visibleId: number | null,
  counts: boolean,
  mention: MentionPending | null,
): ConversationList {
  const index = list.findIndex((entry) => entry?.id === message.conversation_id);
  if (index < 0) return list;
  const current = list[index];
  const visible = visibleId === message.conversation_id;
  const next: Conversation = { ...current };

  const last = current.last_message;
  const lastId = typeof last?.id === 'number' ? last.id : null;
  let becameNewer = false;
  if (lastId === null || message.id >= lastId) {
    const merged = last && lastId === message.id ? { ...last, ...message } : message;
    if (!last || !shallowEqual(last, merged)) next.last_message = merged;
    if (typeof message.created_at === 'string') next.updated_at = message.created_at;
    becameNewer = lastActivityMs(next) > lastActivityMs(current);
  }

  if (visible) next.unread_count = 0;
  else if (counts) next.unread_count = Math.max(0, current.unread_count ?? 0) + 1;

  if (visible) next.mention_pending = null;
  else if (counts && mention === 'me') next.mention_pending = 'me';
  else if (counts && mention === 'all' && current.mention_pending !== 'me') next.mention_pending = 'all';

  if (shallowEqual(current, next)) return list;
  const updated = replaceEntry(list, index, next);
  return becameNewer ? moveUp(updated, index) : updated;
}

/** Merges fields into a list entry; its id is kept. */
export function mergeConversation(
  list: ConversationList,
  conversationId: number,
  fields: Record<string, unknown>,
): ConversationList {
  const index = list.findIndex((entry) => entry?.id === conversationId);
  if (index < 0) return list;
  const next = { ...list[index], ...fields, id: conversationId };
  return shallowEqual(list[index], next) ? list : replaceEntry(list, index, next);
}

/** Changes the entry's last message when it is message `messageId`. */
export function patchLastMessage(
  list: ConversationList,
  conversationId: number,
  messageId: number,
  patch: (message: Message) => Message,
): ConversationList {
  const index = list.findIndex((entry) => entry?.id === conversationId);
  if (index < 0) return list;
  const last = list[index].last_message;
  if (!last || last.id !== messageId) return list;
  const patched = patch(last);
  return patched === last ? list : replaceEntry(list, index, { ...list[index], last_message: patched });
}

export function removeConversation(list: ConversationList, conversationId: number): ConversationList {
  return list.some((entry) => entry?.id === conversationId)
    ? list.filter((entry) => entry?.id !== conversationId)
    : list;
}

/** A read on another device clears the badge unless the last message is newer than the read mark. */
export function clearReadBadge(
  list: ConversationList,
  conversationId: number,
  lastReadMessageId: number,
): ConversationList {
  const index = list.findIndex((entry) => entry?.id === conversationId);
  if (index < 0) return list;
  const entry = list[index];
  const lastId = entry.last_message?.id;
  if (typeof lastId === 'number' && lastId > lastReadMessageId) return list;
  if ((entry.unread_count ?? 0) === 0 && (entry.mention_pending ?? null) === null) return list;
  return replaceEntry(list, index, { ...entry, unread_count: 0, mention_pending: null });
}
