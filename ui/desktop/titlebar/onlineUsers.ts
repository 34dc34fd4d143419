import { apiRequest } from '../../core/api/request';
import { isUserRecord } from '../../core/records/users';
import type { SignedInUser } from '../../core/records/types';
import { queryKeys } from '../../core/state/queryKeys';

export interface OnlineList {
  count: number | null;
  users: SignedInUser[];
}

/** GET /users/online, reduced to a count and well-formed user records. */
export async function fetchOnlineUsers(): Promise<OnlineList> {
  const answer = await apiRequest<unknown>('/users/online');
  const record = typeof answer === 'object' && answer !== null ? (answer as Record<string, unknown>) : {};
  const count = typeof record.online_count === 'number' && Number.isFinite(record.online_count) ? Math.max(0, Math.floor(record.online_count)) : null;
  const users = Array.isArray(record.users) ? record.users.filter(isUserRecord) : [];
  return { count, users };
}

/** Fresh for 10 s, fetched again when the window regains focus, never retried. */
export function onlineUsersQuery(enabled: boolean) {
  return {
    queryKey: queryKeys.onlineUsers(),
    queryFn: fetchOnlineUsers,
    enabled,
    staleTime: 10_000,
    refetchOnWindowFocus: true,
    retry: false,
  } as const;
}
