import { buildSettings } from '../config/settings';
import { queryClient } from '../state/queryClient';
import { useAppStore } from '../state/store';
import type { RealtimeState } from './connection';
import { platformRealtimeDeps } from './platformDeps';
import { RealtimeClient } from './realtimeClient';
import { followSession, storeAccess } from './storeWiring';

// The page's one live connection, started once the interface has its store and cache.
let client: RealtimeClient | null = null;
let stopFollowing: (() => void) | null = null;

export function startRealtime(): void {
  if (client) return;
  client = new RealtimeClient(
    platformRealtimeDeps({ wsUrl: buildSettings().wsUrl, queryClient, store: storeAccess(useAppStore) }),
  );
  stopFollowing = followSession(useAppStore, client);
}

export function stopRealtime(): void {
  stopFollowing?.();
  stopFollowing = null;
  client?.setSession(null);
  client = null;
}

/** Sends a frame (typing notices); false when it could not be handed to an open socket. */
export function sendRealtime(frame: object): boolean {
  return client?.send(frame) ?? false;
}

/** The highest own read mark received from another device for the conversation. */
export function readElsewhere(conversationId: number): number | undefined {
  return client?.readElsewhere(conversationId);
}

export function realtimeState(): RealtimeState {
  return client?.state ?? 'down';
}
