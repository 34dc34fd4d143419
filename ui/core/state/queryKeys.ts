// Keys of the server-data cache. A key matches exactly or as a prefix, so the one-element
// forms (e.g. `conversationMembersAll`) cover every conversation's entry.

export const queryKeys = {
  me: (token: string | null) => ['me', token] as const,
  conversations: () => ['conversations'] as const,
  messagesAll: () => ['messages'] as const,
  messages: (conversationId: number) => ['messages', conversationId] as const,
  conversationMembersAll: () => ['conversation-members'] as const,
  conversationMembers: (conversationId: number) => ['conversation-members', conversationId] as const,
  conversationMembersPageAll: (conversationId?: number) =>
    conversationId === undefined
      ? (['conversation-members-page'] as const)
      : (['conversation-members-page', conversationId] as const),
  conversationMembersPage: (conversationId: number, search: string, limit: number) =>
    ['conversation-members-page', conversationId, search, limit] as const,
  friends: () => ['friends'] as const,
  friendRequestsAll: () => ['friend-requests'] as const,
  friendRequests: (direction: 'incoming' | 'outgoing') => ['friend-requests', direction] as const,
  temporaryConversationBlocks: () => ['temporary-conversation-blocks'] as const,
  groupJoinRequestsAll: () => ['group-join-requests'] as const,
  groupJoinRequests: (direction: 'incoming' | 'outgoing') => ['group-join-requests', direction] as const,
  user: (userId: number) => ['users', userId] as const,
  userOnline: (userId: number) => ['user-online', userId] as const,
  onlineUsers: () => ['online-users'] as const,
  notifications: () => ['notifications'] as const,
  moderationMe: () => ['moderation', 'me'] as const,
  conversationMemberSearch: (conversationId: number, query: string) => ['conversation-member-search', conversationId, query] as const,
  conversationBots: (conversationId: number) => ['conversation-bots', conversationId] as const,
  favoriteStickers: () => ['sticker-favorites'] as const,
  groupEmojis: (conversationId: number) => ['group-emojis', conversationId] as const,
};

export type QueryKey = readonly (string | number | null)[];
