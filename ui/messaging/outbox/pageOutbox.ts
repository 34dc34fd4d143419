// The page's outbox: real uploads and posts, the server-data cache, notices and the mute state.
import type { QueryClient } from '@tanstack/react-query';
import { apiRequest } from '../../core/api/request';
import { apiUpload } from '../../core/api/upload';
import { insertMessage, isMessagePages } from '../../core/realtime/messageCache';
import { isConversationList } from '../../core/realtime/conversationList';
import type { Message } from '../../core/records/types';
import { applyMuteFromError } from '../../core/state/mute';
import { queryKeys } from '../../core/state/queryKeys';
import { useAppStore } from '../../core/state/store';
import { toast } from '../../core/state/toastStore';
import { applyOwnMessage } from '../conversations/listUpdates';
import type { SenderFields } from './messageBuild';
import { makeNonce } from './nonce';
import { Outbox } from './outbox';

/** Group name, tag and level from the newest own message that is not a system notice. */
export function newestOwnSenderFields(cache: unknown, userId: number | null): SenderFields | undefined {
  if (userId === null || !isMessagePages(cache)) return undefined;
  for (const page of cache.pages) {
    for (let index = page.length - 1; index >= 0; index -= 1) {
      const message: Message = page[index];
      if (message.sender_id !== userId || message.type === 'system') continue;
      const fields: SenderFields = {};
      if (message.sender_display_name != null) fields.sender_display_name = message.sender_display_name;
      if (message.sender_title != null) fields.sender_title = message.sender_title;
      if (message.sender_level != null) fields.sender_level = message.sender_level;
      return fields;
    }
  }
  return undefined;
}

export function createPageOutbox(queryClient: QueryClient): Outbox {
  return new Outbox({
    uploadImage: (file) => apiUpload('/uploads/message-image', file),
    uploadVoice: (file) => apiUpload('/uploads/message-voice', file),
    postMessage: (conversationId, body) => apiRequest(`/conversations/${conversationId}/messages`, { method: 'POST', body: { ...body } }),
    stored(message) {
      queryClient.setQueryData(queryKeys.messages(message.conversation_id), (cache: unknown) =>
        isMessagePages(cache) ? insertMessage(cache, message) : cache,
      );
      const visibleId = useAppStore.getState().visibleConversationId;
      queryClient.setQueryData(queryKeys.conversations(), (list: unknown) =>
        isConversationList(list) ? applyOwnMessage(list, message, visibleId) : list,
      );
    },
    failed(failure, error) {
      if (failure.accountMuted) {
        applyMuteFromError(error);
        return;
      }
      toast.error(failure.text);
    },
    senderFields: (conversationId, userId) => newestOwnSenderFields(queryClient.getQueryData(queryKeys.messages(conversationId)), userId),
    createObjectUrl: (file) => URL.createObjectURL(file),
    revokeObjectUrl: (url) => URL.revokeObjectURL(url),
    now: () => Date.now(),
    later: (callback, ms) => {
      setTimeout(callback, ms);
    },
    makeNonce: () => makeNonce(),
  });
}
