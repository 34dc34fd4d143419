// Cache keys that the live connection reads, updates or invalidates.
// TODO(wiring): switch to the shared key helpers once ui/core/state/queryKeys.ts exists.

export const realtimeKeys = {
  conversations: () => ['conversations'] as const,
  messages: (conversationId: number) => ['messages', conversationId] as const,
  conversationMembers: (conversationId: number) => ['conversation-members', conversationId] as const,
  allConversationMembers: () => ['conversation-members'] as const,
  conversationMembersPage: (conversationId: number) => ['conversation-members-page', conversationId] as const,
  allConversationMembersPages: () => ['conversation-members-page'] as const,
  friends: () => ['friends'] as const,
  friendRequests: () => ['friend-requests'] as const,
  groupJoinRequests: () => ['group-join-requests'] as const,
  notifications: () => ['notifications'] as const,
  moderationMe: () => ['moderation', 'me'] as const,
  featuredMessages: (conversationId: number) => ['featured-messages', conversationId] as const,
  groupAnnouncements: (conversationId: number) => ['group-announcements', conversationId] as const,
  groupCheckinStatus: (conversationId: number) => ['group-checkin-status', conversationId] as const,
  groupLeaderboard: (conversationId: number) => ['group-leaderboard', conversationId] as const,
  userOnline: (userId: number) => ['user-online', userId] as const,
  onlineUsers: () => ['online-users'] as const,
};
