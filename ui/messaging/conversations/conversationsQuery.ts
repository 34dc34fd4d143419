import { useQuery } from '@tanstack/react-query';
import { useCallback } from 'react';
import { queryKeys } from '../../core/state/queryKeys';
import { useAppStore } from '../../core/state/store';
import { fetchConversations, type LoadedConversation } from './api';
import { applyReadWatermarks } from '../timeline/readWatermark';

/**
 * One load of the list: badges already covered by a local read are dropped, and when nothing is
 * selected the first conversation (server order) becomes the selection.
 */
export async function loadConversations(): Promise<LoadedConversation[]> {
  const list = applyReadWatermarks(await fetchConversations());
  const store = useAppStore.getState();
  if (store.activeConversationId === null && list.length > 0 && store.token !== null) {
    store.setActiveConversationIdOnly(list[0].id);
  }
  return list;
}

export function conversationsQuery() {
  return { queryKey: queryKeys.conversations(), queryFn: loadConversations } as const;
}

/** The cached list (server order plus live changes); observed while signed in. */
export function useConversations() {
  const signedIn = useAppStore((s) => s.token !== null && s.currentUser !== null);
  return useQuery({ ...conversationsQuery(), enabled: signedIn });
}

/**
 * One conversation of the cached list. Only a change to that entry renders again, not every live
 * message elsewhere in the list.
 */
export function useConversation(conversationId: number | null): LoadedConversation | undefined {
  const signedIn = useAppStore((s) => s.token !== null && s.currentUser !== null);
  const select = useCallback(
    (list: LoadedConversation[]) => list.find((entry) => entry.id === conversationId),
    [conversationId],
  );
  return useQuery({ ...conversationsQuery(), enabled: signedIn, select }).data;
}
