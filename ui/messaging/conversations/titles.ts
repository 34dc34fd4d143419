import { conversationTitle } from '../../core/records/conversations';
import type { Conversation } from '../../core/records/types';

/** The title as the list shows it: groups carry their member count, e.g. "小组 (4)". */
export function listTitle(conversation: Conversation, myUserId: number | null | undefined): string {
  const title = conversationTitle(conversation, myUserId);
  if (conversation.type !== 'group') return title;
  const count = conversation.member_count;
  return `${title} (${typeof count === 'number' && Number.isFinite(count) ? count : 0})`;
}
