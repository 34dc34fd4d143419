// The one live connection of the page, following the session: a token starts it, a new token or
// user replaces it, sign-out (or unmounting, e.g. behind the crash card) stops it.
import { useEffect } from 'react';
import { buildSettings } from '../../core/config/settings';
import { platformRealtimeDeps, RealtimeClient, type RealtimeStoreAccess } from '../../core/realtime';
import { setMuteState } from '../../core/state/mute';
import { queryClient } from '../../core/state/queryClient';
import { selectCurrentUserId, useAppStore } from '../../core/state/store';

const storeAccess: RealtimeStoreAccess = {
  getActiveConversationId: () => useAppStore.getState().activeConversationId,
  getVisibleConversationId: () => useAppStore.getState().visibleConversationId,
  clearActiveConversation: () => useAppStore.getState().setActiveConversationIdOnly(null),
  setAccountSuspension: (suspension) => useAppStore.getState().setAccountSuspension(suspension),
  setOnlineCount: (count) => useAppStore.getState().setOnlineCount(count),
  setMuteState: (until, reason) => setMuteState(until, reason),
};

let client: RealtimeClient | null = null;

function pageClient(): RealtimeClient {
  client ??= new RealtimeClient(platformRealtimeDeps({ wsUrl: buildSettings().wsUrl, queryClient, store: storeAccess }));
  return client;
}

/** Sends a frame on the open socket; false when there is none (frames are never queued). */
export function sendRealtimeFrame(frame: object): boolean {
  return client?.send(frame) ?? false;
}

/** The highest own read mark received from another device for a conversation. */
export function realtimeReadElsewhere(conversationId: number): number | undefined {
  return client?.readElsewhere(conversationId);
}

export function LiveConnection() {
  const token = useAppStore((s) => s.token);
  const userId = useAppStore(selectCurrentUserId);
  useEffect(() => {
    pageClient().setSession(token ? { token, userId } : null);
  }, [token, userId]);
  useEffect(() => () => pageClient().setSession(null), []);
  return null;
}
