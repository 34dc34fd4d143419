// @vitest-environment happy-dom
import { QueryClient } from '@tanstack/react-query';
import { describe, expect, it } from 'vitest';
import { createAppStore } from '../state/store';
import { installSessionEffects } from './sessionEffects';
import { readNativeSession, writeNativeSession } from './storedSession';

function setup() {
  const store = createAppStore({ storage: null, isDesktop: () => true, viewport: () => null, now: Date.now, warn: () => {} });
  const client = new QueryClient();
  installSessionEffects(store, client);
  const user = { id: 1, username: 'ada' };
  store.getState().setSession('tok', user);
  writeNativeSession('tok', user);
  client.setQueryData(['conversations'], [{ id: 5 }]);
  store.getState().setOnlineCount(12);
  return { store, client };
}

describe('session effects', () => {
  it('a suspension ends the session, removes the native session and keeps the notice', () => {
    const { store, client } = setup();
    const suspension = { code: 'account_suspended' as const, reason: null, banned_until: null, permanent: true };
    store.getState().setAccountSuspension(suspension);
    expect(store.getState()).toMatchObject({ token: null, currentUser: null, accountSuspension: suspension, onlineCount: 0 });
    expect(readNativeSession()).toBeNull();
    expect(client.getQueryData(['conversations'])).toBeUndefined();
  });

  it('sign-out drops the previous user’s server data', () => {
    const { store, client } = setup();
    store.getState().logout();
    expect(client.getQueryData(['conversations'])).toBeUndefined();
    expect(store.getState().onlineCount).toBe(0);
  });
});
