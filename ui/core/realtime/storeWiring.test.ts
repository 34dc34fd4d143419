import { describe, expect, it } from 'vitest';
import type { SignedInUser } from '../records/types';
import { createAppStore } from '../state/store';
import type { RealtimeSession } from './deps';
import { followSession, storeAccess } from './storeWiring';

function memoryStore() {
  return createAppStore({
    storage: null,
    isDesktop: () => true,
    viewport: () => null,
    now: () => 0,
    warn: () => undefined,
  });
}

const user = (id: number): SignedInUser => ({ id, username: `u${id}` });

describe('followSession', () => {
  it('starts, replaces and stops the connection with the session', () => {
    const store = memoryStore();
    const sessions: Array<RealtimeSession | null> = [];
    const stop = followSession(store, { setSession: (session) => sessions.push(session) });

    store.getState().setSession('t1', user(1));
    store.getState().setUnreadCount(5);
    store.getState().setCurrentUser({ ...user(1), nickname: 'renamed' });
    store.getState().setCurrentUser(user(2));
    store.getState().setSession('t2', user(2));
    store.getState().logout();
    stop();
    store.getState().setSession('t3', user(3));

    expect(sessions).toEqual([
      null,
      { token: 't1', userId: 1 },
      { token: 't1', userId: 2 },
      { token: 't2', userId: 2 },
      null,
    ]);
  });
});

describe('storeAccess', () => {
  it('deselects without leaving the current view and records counts and suspensions', () => {
    const store = memoryStore();
    store.getState().setActiveConversationId(4);
    store.getState().setWorkspaceView('contacts');
    const access = storeAccess(store);
    expect(access.getActiveConversationId()).toBe(4);
    access.clearActiveConversation();
    access.setOnlineCount(7.9);
    access.setAccountSuspension({ code: 'account_suspended', reason: null, banned_until: null, permanent: true });
    const state = store.getState();
    expect(state).toMatchObject({ activeConversationId: null, workspaceView: 'contacts', onlineCount: 7 });
    expect(state.accountSuspension).toMatchObject({ permanent: true });
  });
});
