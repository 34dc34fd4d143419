// The message timeline of the open conversation and the seams the chat column's parts meet at.
export { Timeline, type TimelineProps } from './Timeline';
export { ChatTimelineLayout, type ChatTimelineLayoutProps } from './ChatTimelineLayout';
export { ChatColumn } from './ChatColumn';
export {
  registerComposer,
  registerTimelineExtensions,
  type ComposerHandle,
  type ComposerSlotProps,
  type MentionTarget,
  type QuoteDraft,
  type TimelineExtensions,
  type TimelineHandle,
} from './chatSlots';
export {
  registerPendingSource,
  pendingSource,
  usePendingEntries,
  type OutboxRequest,
  type PendingEntry,
  type PendingSource,
  type PendingStatus,
} from './pendingSource';
export { applyReadWatermarks, clearReadWatermarks, raiseReadWatermark, readWatermark } from './readWatermark';
export { markConversationRead } from './readMarking';
export { messagesQuery } from './messageQuery';
export { insertCached, forwardMessages } from './messageActions';
export { pokeMember, pokeHint, pokeErrorText } from './pokes';
export { typingText } from './typingState';
