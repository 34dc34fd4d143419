export type * from './types';
export { isId, isMessageId, isPendingMessageId, sameId } from './ids';
export * from './time';
export { displayName, displayNameOrId, isSignedInUser, isTaskAssistant, isUserRecord, sharesTyping } from './users';
export { PRESENCE_LABELS, presenceLabel, presenceLine, userPresenceLine, type PresenceInput } from './presence';
export { AVATAR_TONES, avatarAppearance, avatarInitial, avatarTone, type AvatarAppearance, type AvatarInput } from './avatar';
export { canManage, conversationTitle, directPartner, groupListTitle, myRole } from './conversations';
export { findMember, isMemberMuted, memberName, memberPageQuery, memberUserId, readMemberPage, sortMembers } from './members';
export {
  isMessageRecord,
  messageSenderId,
  readConversations,
  readMembers,
  readMessages,
  readUsers,
  withReactedByMe,
  type MessageRecord,
} from './messages';
export { fetchOnlineCount, onlineUsersQuery, setMyPresence, userOnlineQuery } from './presenceQueries';
