import { compareConversations } from '../../core/realtime/conversationList';
import type { Conversation } from '../../core/records/types';

export { compareConversations };

/** Pinned first, then newest activity, then larger id; the same array when already in order. */
export function sortConversations<T extends Conversation>(list: readonly T[]): readonly T[] {
  for (let i = 1; i < list.length; i += 1) {
    if (compareConversations(list[i - 1], list[i]) > 0) return [...list].sort(compareConversations);
  }
  return list;
}
