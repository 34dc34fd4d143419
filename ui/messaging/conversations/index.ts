// The conversation list: order, previews, unread counts, search, settings and live changes.
export { sortConversations, compareConversations } from './ordering';
export { conversationPreview, previewPrefixes } from './preview';
export { listTitle } from './titles';
export { filterConversations, searchTextOf } from './search';
export { effectiveMessageSetting, MESSAGE_SETTINGS, MESSAGE_SETTING_LABELS, messageSettingRequest } from './messageSettings';
export { applyIncomingMessage } from '../../core/realtime/conversationList';
export { applyOwnMessage, withMessageSetting, withPinned } from './listUpdates';
export { badgeCount, countedUnread, UnreadTally } from './unread';
export {
  BLOCK_TEMPORARY_FAILED,
  CLOSE_TEMPORARY_FAILED,
  OPEN_DIRECT_FAILED,
  copyGroupInviteLink,
  endTemporaryConversation,
  openDirectConversation,
  setMessageSetting,
  setPinned,
} from './actions';
export { conversationsQuery, loadConversations, useConversations } from './conversationsQuery';
export {
  clampListWidth,
  clampSideWidth,
  currentPaneWidths,
  LIST_WIDTH,
  parsePaneWidths,
  setPaneWidth,
  SIDE_WIDTH,
  usePaneWidths,
  type PaneWidths,
} from './paneWidths';
export { typingTracker, typingPreview, useTypingMap, type TypingMap, type TypingUser } from './typing';
export { registerGlobalSearchOpener, openGlobalSearch } from './globalSearch';
