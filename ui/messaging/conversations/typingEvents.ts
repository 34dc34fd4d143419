import { eventMatches, type RealtimeEvent } from '../../core/realtime/eventTypes';
import { asRecord, numberField, stringField } from '../../core/realtime/fields';
import { messageSenderId } from '../../core/records/messages';
import type { Message } from '../../core/records/types';
import type { TypingTracker } from './typing';

/**
 * Feeds the tracker from live events: another user's typing notice shows them, and a message
 * from them ends it at once. Returns the unsubscription.
 */
export function followTyping(
  tracker: TypingTracker,
  subscribe: (listener: (event: RealtimeEvent) => void) => () => void,
  currentUserId: () => number | null,
): () => void {
  return subscribe((event) => {
    const data = asRecord(event.data);
    const conversationId = data && numberField(data, 'conversation_id');
    if (!data || conversationId === null) return;
    if (eventMatches(event, 'conversation.typing')) {
      const userId = numberField(data, 'user_id');
      if (userId === null || userId === currentUserId()) return;
      const name = stringField(data, 'name')?.trim() || `用户 ${userId}`;
      tracker.noteTyping(conversationId, userId, name);
    } else if (eventMatches(event, 'message.created')) {
      const senderId = messageSenderId(data as Message);
      if (senderId !== null) tracker.stopTyping(conversationId, senderId);
    }
  });
}
