// Cache keys owned by the session and the frame around it.

export const sessionQueryKeys = {
  onlineCount: () => ['online-count'] as const,
  /** The standing as the suspension notice loads it, with the appeal token as bearer. */
  appealStanding: () => ['moderation', 'me', 'appeal-token'] as const,
};
