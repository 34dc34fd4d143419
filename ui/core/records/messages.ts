import { listItems } from '../api/lists';
import { isId, isMessageId } from './ids';
import { isUserRecord } from './users';
import type { Conversation, Member, Message, Reaction, SignedInUser } from './types';

export type MessageRecord = Message & { id: number; conversation_id: number; content: string };

/** A message with numeric ids and string content; others are dropped, never repaired. */
export function isMessageRecord(value: unknown): value is MessageRecord {
  if (typeof value !== 'object' || value === null) return false;
  const record = value as Record<string, unknown>;
  return isMessageId(record.id) && isId(record.conversation_id) && typeof record.content === 'string';
}

export function messageSenderId(message: Message | null | undefined): number | null {
  if (isId(message?.sender_id)) return message.sender_id;
  if (isId(message?.sender?.id)) return message.sender.id;
  return null;
}

export function readMessages(answer: unknown): MessageRecord[] {
  return listItems(answer).filter(isMessageRecord);
}

export function readUsers(answer: unknown): SignedInUser[] {
  return listItems(answer).filter(isUserRecord);
}

export function readConversations(answer: unknown): (Conversation & { id: number })[] {
  return listItems<Conversation>(answer).filter(
    (c): c is Conversation & { id: number } => typeof c === 'object' && c !== null && isId(c.id),
  );
}

export function readMembers(answer: unknown): Member[] {
  return listItems<Member>(answer).filter(
    (m) => typeof m === 'object' && m !== null && (isId(m.user_id) || isId(m.user?.id)),
  );
}

/** Reactions from a live update: `reacted_by_me` follows whether the user is among `users`. */
export function withReactedByMe(reactions: readonly Reaction[], myUserId: number | null | undefined): Reaction[] {
  return reactions.map((reaction) => ({
    ...reaction,
    reacted_by_me: (Array.isArray(reaction.users) ? reaction.users : []).some((u) => isId(u?.id) && u.id === myUserId),
  }));
}
