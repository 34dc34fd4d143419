import { compareConversations, lastActivityMs } from '../../core/realtime/conversationList';
import type { Conversation } from '../../core/records/types';

export { compareConversations };

// Entries are replaced, never mutated, so an entry's activity time can be remembered by identity;
// this keeps re-sorting thousands of rows cheap when only a few changed.
const activityCache = new WeakMap<Conversation, number>();

function activityOf(conversation: Conversation): number {
  let value = activityCache.get(conversation);
  if (value === undefined) {
    value = lastActivityMs(conversation);
    activityCache.set(conversation, value);
  }
  return value;
}

/** The same order as `compareConversations`, with the activity time looked up once per entry. */
function compareCached(a: Conversation, b: Conversation): number {
  const pinned = Number(b.my_pinned === true) - Number(a.my_pinned === true);
  if (pinned !== 0) return pinned;
  const activity = activityOf(b) - activityOf(a);
  if (activity !== 0) return activity;
  return (b.id ?? 0) - (a.id ?? 0);
}

/** Pinned first, then newest activity, then larger id; the same array when already in order. */
export function sortConversations<T extends Conversation>(list: readonly T[]): readonly T[] {
  let sorted = true;
  for (let i = 1; i < list.length && sorted; i += 1) sorted = compareCached(list[i - 1], list[i]) <= 0;
  return sorted ? list : [...list].sort(compareCached);
}
