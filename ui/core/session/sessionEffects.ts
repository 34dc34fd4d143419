// Reactions of the session to changes of the app state, installed once per page.
import type { QueryClient } from '@tanstack/react-query';
import type { StoreApi } from 'zustand';
import type { AppState } from '../state/store';
import { removeNativeSession } from './storedSession';

/**
 * A recorded suspension ends the session at once (the notice stays); the end of a session
 * drops the previous user's server data and online count.
 */
export function installSessionEffects(store: StoreApi<AppState>, client: QueryClient): () => void {
  return store.subscribe((state, previous) => {
    if (state.accountSuspension !== null && state.accountSuspension !== previous.accountSuspension) {
      removeNativeSession();
      if (state.token !== null || state.currentUser !== null) state.logout();
      return;
    }
    if (previous.token !== null && state.token === null) {
      client.clear();
      state.setOnlineCount(0);
    }
  });
}
