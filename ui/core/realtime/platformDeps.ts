import type { QueryClient } from '@tanstack/react-query';
import { browserSignals } from './browserSignals';
import type { RealtimeDeps, RealtimeSocket, RealtimeStoreAccess } from './deps';
import { realtimeEventBus } from './eventBus';
import { realtimeHooks } from './hooks';
import { realtimeSocketUrl } from './socketAddress';
import { platformTimers } from './timers';

/** The dependencies of the live connection in the web view. */
export function platformRealtimeDeps(options: {
  wsUrl: string;
  queryClient: QueryClient;
  store: RealtimeStoreAccess;
}): RealtimeDeps {
  return {
    socketUrl: (token) => realtimeSocketUrl(options.wsUrl, token),
    createSocket: (url) => new WebSocket(url) as unknown as RealtimeSocket,
    queryClient: options.queryClient,
    store: options.store,
    timers: platformTimers,
    now: () => new Date(),
    random: Math.random,
    signals: browserSignals,
    bus: realtimeEventBus,
    hooks: realtimeHooks,
  };
}
