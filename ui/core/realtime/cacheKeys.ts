import { queryKeys } from '../state/queryKeys';

// Cache keys the live connection touches: the shared ones, plus the group keys whose
// screens are not built yet (kept here until they join the shared table).
export const realtimeKeys = {
  conversations: queryKeys.conversations,
  messages: queryKeys.messages,
  conversationMembers: queryKeys.conversationMembers,
  allConversationMembers: queryKeys.conversationMembersAll,
  conversationMembersPage: (conversationId: number) => queryKeys.conversationMembersPageAll(conversationId),
  allConversationMembersPages: () => queryKeys.conversationMembersPageAll(),
  friends: queryKeys.friends,
  friendRequests: queryKeys.friendRequestsAll,
  groupJoinRequests: queryKeys.groupJoinRequestsAll,
  notifications: queryKeys.notifications,
  moderationMe: queryKeys.moderationMe,
  userOnline: queryKeys.userOnline,
  onlineUsers: queryKeys.onlineUsers,
  featuredMessages: (conversationId: number) => ['featured-messages', conversationId] as const,
  groupAnnouncements: (conversationId: number) => ['group-announcements', conversationId] as const,
  groupCheckinStatus: (conversationId: number) => ['group-checkin-status', conversationId] as const,
  groupLeaderboard: (conversationId: number) => ['group-leaderboard', conversationId] as const,
};
