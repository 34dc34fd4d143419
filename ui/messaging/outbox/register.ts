// Plugs the outbox into the timeline and the live connection, once per page.
import { realtimeHooks } from '../../core/realtime/hooks';
import { queryClient } from '../../core/state/queryClient';
import { useAppStore } from '../../core/state/store';
import { registerPendingSource } from '../timeline/pendingSource';
import { createPageOutbox } from './pageOutbox';

export const outbox = createPageOutbox(queryClient);

registerPendingSource(outbox);
realtimeHooks.messageEcho.add((message) => outbox.reconcile(message));

// Pending sends belong to the session that made them.
useAppStore.subscribe((state, previous) => {
  if (state.token !== previous.token) outbox.clear();
});
