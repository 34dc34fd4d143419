import type { QueryClient } from '@tanstack/react-query';
import type { AccountSuspension } from '../api/suspension';
import type { RealtimeEventBus } from './eventBus';
import type { RealtimeHooks } from './hooks';
import type { RealtimeTimers } from './timers';

/** The part of a WebSocket the connection uses (the browser's WebSocket fits). */
export interface RealtimeSocket {
  readonly readyState: number;
  onopen: ((event: unknown) => void) | null;
  onmessage: ((event: { data: unknown }) => void) | null;
  onclose: ((event: { code: number }) => void) | null;
  onerror: ((event: unknown) => void) | null;
  send(data: string): void;
  close(code?: number, reason?: string): void;
}

export const SOCKET_CONNECTING = 0;
export const SOCKET_OPEN = 1;

/** Suspension as the live event reports it (no appeal token). */
export type RealtimeAccountSuspension = Omit<AccountSuspension, 'appeal_token'>;

/** Accessors of the app state that the central handler reads and changes. */
export interface RealtimeStoreAccess {
  getActiveConversationId(): number | null;
  getVisibleConversationId(): number | null;
  /** Deselects the conversation (without changing the main view). */
  clearActiveConversation(): void;
  /** Recording it ends the session (sign-out with the suspension notice). */
  setAccountSuspension(suspension: RealtimeAccountSuspension): void;
  setOnlineCount(count: number): void;
  /** Mute state: a time without a reason keeps the previous reason; null clears both. */
  setMuteState(mutedUntil: string | null, reason: string | null): void;
}

/** Outside signals that cut a reconnection wait short. Each returns its unsubscription. */
export interface RealtimeSignals {
  /** The platform reports that the network is back. */
  onOnline(callback: () => void): () => void;
  /** The page became visible. */
  onVisible(callback: () => void): () => void;
}

export interface RealtimeDeps {
  /** WS_URL with the token parameter set. */
  socketUrl(token: string): string;
  createSocket(url: string): RealtimeSocket;
  queryClient: QueryClient;
  store: RealtimeStoreAccess;
  timers: RealtimeTimers;
  now(): Date;
  /** A number in [0, 1) for the reconnection jitter. */
  random(): number;
  signals: RealtimeSignals;
  bus: RealtimeEventBus;
  hooks: RealtimeHooks;
}

/** Who the connection is for; a change of either member needs a new connection. */
export interface RealtimeSession {
  token: string;
  userId: number | null;
}
