// Marking the visible conversation read: the watermark first, the list's badge at once, then the report.
import { useQueryClient, type QueryClient } from '@tanstack/react-query';
import { useEffect, useRef } from 'react';
import { findConversation, isConversationList } from '../../core/realtime/conversationList';
import type { Conversation } from '../../core/records/types';
import { queryKeys } from '../../core/state/queryKeys';
import { useAppStore } from '../../core/state/store';
import { applyReadAnswer, clearUnreadInList, raiseReadWatermark } from './readWatermark';
import { postRead } from './timelineApi';

function updateList(queryClient: QueryClient, change: (list: readonly Conversation[]) => readonly Conversation[]): void {
  const list = queryClient.getQueryData(queryKeys.conversations());
  if (!isConversationList(list)) return;
  const next = change(list);
  if (next !== list) queryClient.setQueryData(queryKeys.conversations(), next);
}

/** Marks the conversation read up to `newestId` (else its last message); errors are ignored. */
export function markConversationRead(queryClient: QueryClient, conversationId: number, newestId: number | null): Promise<void> {
  const entry = findConversation(queryClient.getQueryData(queryKeys.conversations()), conversationId);
  const lastId = typeof entry?.last_message?.id === 'number' ? entry.last_message.id : null;
  raiseReadWatermark(conversationId, newestId, lastId);
  updateList(queryClient, (list) => clearUnreadInList(list, conversationId));
  return postRead(conversationId, newestId ?? lastId ?? null)
    .then((answer) => updateList(queryClient, (list) => applyReadAnswer(list, conversationId, answer)))
    .catch(() => {
      // The watermark keeps the badge from coming back on the next list load.
    });
}

/** While the conversation is the visible one, every change of its newest loaded message marks it read. */
export function useReadMarking(conversationId: number, loaded: boolean, newestId: number | null): void {
  const queryClient = useQueryClient();
  const visible = useAppStore((s) => s.visibleConversationId === conversationId);
  const reported = useRef<number | null | undefined>(undefined);
  useEffect(() => {
    if (!visible || !loaded || reported.current === newestId) return;
    reported.current = newestId;
    void markConversationRead(queryClient, conversationId, newestId);
  }, [conversationId, loaded, newestId, queryClient, visible]);
}

/** Records the conversation as the visible one while the timeline is mounted. */
export function useVisibleConversation(conversationId: number): void {
  useEffect(() => {
    const store = useAppStore;
    store.getState().setVisibleConversationId(conversationId);
    return () => {
      if (store.getState().visibleConversationId === conversationId) store.getState().setVisibleConversationId(null);
    };
  }, [conversationId]);
}
