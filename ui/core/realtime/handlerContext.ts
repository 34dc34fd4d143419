import { realtimeKeys } from './cacheKeys';
import { invalidate } from './cacheUpdates';
import type { CoalescedReloads } from './coalescedReloads';
import { DUPLICATE_FILTER_SIZE } from './constants';
import type { RealtimeDeps } from './deps';
import type { RealtimeHandlerContext } from './hooks';
import { RecentKeys } from './recentKeys';

/** Everything the core rows of the central handler need for one connection. */
export interface CentralHandlerContext extends RealtimeHandlerContext {
  deps: RealtimeDeps;
  /** Per conversation, the highest own read mark reported by the server (a read on another device). */
  readMarks: Map<number, number>;
  /** Keys "{conversation id}:{message id}" of recent `message.created` events. */
  recentMessages: RecentKeys;
}

/** What the central handler does with an event after applying it. */
export type HandlerOutcome = 'pass' | 'drop';

/** The per-connection bookkeeping, with list and member reloads coalesced through `reloads`. */
export function createHandlerContext(
  deps: RealtimeDeps,
  currentUserId: number | null,
  reloads: CoalescedReloads,
): CentralHandlerContext {
  const { queryClient } = deps;
  return {
    deps,
    queryClient,
    currentUserId,
    readMarks: new Map(),
    recentMessages: new RecentKeys(DUPLICATE_FILTER_SIZE),
    reloadConversationList: () =>
      reloads.request('conversations', () => invalidate(queryClient, realtimeKeys.conversations(), true)),
    reloadMembers: (conversationId) =>
      reloads.request(`members:${conversationId}`, () => {
        invalidate(queryClient, realtimeKeys.conversationMembers(conversationId));
        invalidate(queryClient, realtimeKeys.conversationMembersPage(conversationId));
      }),
  };
}
