// The seam between the timeline and the outbox: the timeline shows pending copies of own
// messages from whatever source is plugged in here, and hands "+1" repeats to it.
import { useCallback, useSyncExternalStore } from 'react';
import { insertMessage } from '../../core/realtime/messageCache';
import { errorText } from '../../core/api/errors';
import { isMessageRecord } from '../../core/records/messages';
import type { Message, User } from '../../core/records/types';
import { queryClient } from '../../core/state/queryClient';
import { queryKeys } from '../../core/state/queryKeys';
import { toast } from '../../core/state/toastStore';
import type { MessageCache } from './messagePages';
import { postMessage } from './timelineApi';

export type PendingStatus = 'sending' | 'sent' | 'failed';

/** One own message on its way to the server. */
export interface PendingEntry {
  nonce: string;
  conversationId: number;
  /** The optimistic record shown as the row: negative id, `client_nonce`. */
  message: Message;
  status: PendingStatus;
  /** Why the send failed, shown on the row. */
  error: string | null;
  /** Id of the server copy once known; the row is hidden as soon as that copy is in the cache. */
  serverId: number | null;
  /** Time of the last (re)start, in milliseconds. */
  startedAt: number;
}

/** What the timeline asks the outbox to send (the "+1" repeat). */
export interface OutboxRequest {
  content: string;
  type: 'text' | 'image' | 'voice';
  metadata?: Record<string, unknown>;
}

export interface PendingSource {
  subscribe(listener: () => void): () => void;
  /** The conversation's entries in send order; the same array until they change. */
  pending(conversationId: number): readonly PendingEntry[];
  /** The nonce of the pending copy a server message replaced, so its row keeps its identity. */
  nonceForServerId(messageId: number): string | undefined;
  /** The local copy of an uploaded picture, drawn instead of downloading it again. */
  localPreviewOf(address: string): string | undefined;
  send(conversationId: number, currentUser: User, request: OutboxRequest): void;
  retry(conversationId: number, nonce: string): void;
  discard(conversationId: number, nonce: string): void;
}

const NO_ENTRIES: readonly PendingEntry[] = Object.freeze([]);

/** Without an outbox there are no pending copies; a repeat is posted straight away. */
const directSource: PendingSource = {
  subscribe: () => () => undefined,
  pending: () => NO_ENTRIES,
  nonceForServerId: () => undefined,
  localPreviewOf: () => undefined,
  send(conversationId, _user, request) {
    postMessage(conversationId, { content: request.content, type: request.type, ...(request.metadata ? { metadata: request.metadata } : {}) })
      .then((message) => {
        if (!isMessageRecord(message)) return;
        queryClient.setQueryData<MessageCache>(queryKeys.messages(conversationId), (cache) => (cache ? (insertMessage(cache, message) as MessageCache) : cache));
      })
      .catch((error: unknown) => toast.error(errorText(error, '发送失败，请稍后重试。')));
  },
  retry: () => undefined,
  discard: () => undefined,
};

let current: PendingSource = directSource;
const swapListeners = new Set<() => void>();

/** The outbox plugs itself in here (once, at start). */
export function registerPendingSource(source: PendingSource): void {
  current = source;
  for (const listener of [...swapListeners]) listener();
}

export function pendingSource(): PendingSource {
  return current;
}

/** The conversation's pending entries, redrawn when the outbox changes them. */
export function usePendingEntries(conversationId: number): readonly PendingEntry[] {
  const subscribe = useCallback((listener: () => void) => {
    let unsubscribe = current.subscribe(listener);
    const onSwap = () => {
      unsubscribe();
      unsubscribe = current.subscribe(listener);
      listener();
    };
    swapListeners.add(onSwap);
    return () => {
      swapListeners.delete(onSwap);
      unsubscribe();
    };
  }, []);
  const read = useCallback(() => current.pending(conversationId), [conversationId]);
  return useSyncExternalStore(subscribe, read, read);
}
