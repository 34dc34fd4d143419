import type { StoreApi } from 'zustand';
import type { AppState } from '../state/appState';
import { setMuteState } from '../state/mute';
import type { RealtimeSession, RealtimeStoreAccess } from './deps';

/** The app-state accessors the central handler uses, over the given store. */
export function storeAccess(store: StoreApi<AppState>): RealtimeStoreAccess {
  return {
    getActiveConversationId: () => store.getState().activeConversationId,
    getVisibleConversationId: () => store.getState().visibleConversationId,
    clearActiveConversation: () => store.getState().setActiveConversationIdOnly(null),
    setAccountSuspension: (suspension) => store.getState().setAccountSuspension(suspension),
    setOnlineCount: (count) => store.getState().setOnlineCount(count),
    setMuteState: (mutedUntil, reason) => setMuteState(mutedUntil, reason),
  };
}

export function sessionOf(state: AppState): RealtimeSession | null {
  if (!state.token) return null;
  const userId = typeof state.currentUser?.id === 'number' ? state.currentUser.id : null;
  return { token: state.token, userId };
}

/**
 * Keeps the connection in step with the session: started while a token is set, replaced when
 * the token or the user id changes, stopped on sign-out. Returns the unsubscription.
 */
export function followSession(
  store: StoreApi<AppState>,
  client: { setSession(session: RealtimeSession | null): void },
): () => void {
  client.setSession(sessionOf(store.getState()));
  return store.subscribe((state, previous) => {
    if (state.token === previous.token && state.currentUser?.id === previous.currentUser?.id) return;
    client.setSession(sessionOf(state));
  });
}
