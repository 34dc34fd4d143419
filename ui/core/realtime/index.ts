export { realtimeEventBus, subscribeRealtime, RealtimeEventBus, type RealtimeListener } from './eventBus';
export { realtimeHooks, RealtimeHooks } from './hooks';
export type { FreshMessage, MembershipChange, RealtimeFeatureHandler, RealtimeHandlerContext } from './hooks';
export {
  canonicalEventType,
  eventMatches,
  KNOWN_EVENT_TYPES,
  RAW_EVENT_TYPES,
  type KnownEventType,
  type RawEventPattern,
  type RealtimeEvent,
  type RealtimeEventType,
} from './eventTypes';
export { RealtimeClient } from './realtimeClient';
export { RealtimeConnection, type RealtimeState } from './connection';
export { platformRealtimeDeps } from './platformDeps';
export type {
  RealtimeAccountSuspension,
  RealtimeDeps,
  RealtimeSession,
  RealtimeSignals,
  RealtimeSocket,
  RealtimeStoreAccess,
} from './deps';
export { realtimeSocketUrl } from './socketAddress';
export { effectiveMessageSetting, applyIncomingMessage, compareConversations } from './conversationList';
export { startRealtime, stopRealtime, sendRealtime, readElsewhere, realtimeState } from './pageRealtime';
export { followSession, storeAccess } from './storeWiring';
