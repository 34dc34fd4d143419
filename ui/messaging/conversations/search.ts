import { directPartner } from '../../core/records/conversations';
import type { Conversation } from '../../core/records/types';
import { listTitle } from './titles';

function part(value: unknown): string {
  return typeof value === 'string' || typeof value === 'number' ? String(value).toLowerCase() : '';
}

/** Everything the search field looks at, lower-cased and joined by blanks. */
export function searchTextOf(conversation: Conversation, myUserId: number | null | undefined): string {
  const partner = conversation.type === 'direct' ? directPartner(conversation, myUserId) : null;
  return [
    conversation.id,
    listTitle(conversation, myUserId),
    conversation.title,
    conversation.description,
    conversation.category,
    partner?.id,
    partner?.username,
    partner?.nickname,
    partner?.email,
    partner?.bio,
  ]
    .map(part)
    .join(' ');
}

/** Conversations matching the trimmed, lower-cased query; the list itself when the query is blank. */
export function filterConversations<T extends Conversation>(
  list: readonly T[],
  query: string,
  myUserId: number | null | undefined,
): readonly T[] {
  const needle = query.trim().toLowerCase();
  if (needle === '') return list;
  return list.filter((conversation) => searchTextOf(conversation, myUserId).includes(needle));
}
