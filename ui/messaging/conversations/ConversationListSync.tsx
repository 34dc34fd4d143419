import { useEffect, useRef } from 'react';
import { useAppStore } from '../../core/state/store';
import { useConversations } from './conversationsQuery';
import { UnreadTally } from './unread';

/**
 * Lives for the whole signed-in session (also outside the chat view): keeps the list loaded
 * and the rail's unread total in step with it.
 */
export function ConversationListSync() {
  const { data } = useConversations();
  const visibleId = useAppStore((s) => s.visibleConversationId);
  const setUnreadCount = useAppStore((s) => s.setUnreadCount);
  const tally = useRef<UnreadTally | null>(null);
  tally.current ??= new UnreadTally();

  useEffect(() => {
    setUnreadCount(tally.current!.update(data ?? [], visibleId));
  }, [data, visibleId, setUnreadCount]);

  return null;
}
