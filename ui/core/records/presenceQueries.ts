// Where presence comes from: lookups of one user, the online list and count, and the
// user's own status.
import { apiRequest } from '../api/request';
import { queryKeys } from '../state/queryKeys';
import type { OnlineCount, OnlineUsers, PresenceStatus, User, UserOnlineStatus } from './types';

/** Presence of one user: fresh for 15 s, not retried. */
export function userOnlineQuery(userId: number) {
  return {
    queryKey: queryKeys.userOnline(userId),
    queryFn: () => apiRequest<UserOnlineStatus>(`/users/${userId}/online`),
    staleTime: 15_000,
    retry: false,
  } as const;
}

/** The online list with its count: fresh for 10 s. */
export function onlineUsersQuery() {
  return {
    queryKey: queryKeys.onlineUsers(),
    queryFn: () => apiRequest<OnlineUsers>('/users/online'),
    staleTime: 10_000,
  } as const;
}

export function fetchOnlineCount(): Promise<OnlineCount> {
  return apiRequest<OnlineCount>('/users/online-count');
}

export const CUSTOM_PRESENCE_NEEDS_TEXT = '在线状态保存失败，自定义状态不能为空。';

/** Saves the user's own status; answers the updated user. */
export function setMyPresence(status: PresenceStatus, text: string | null | undefined): Promise<User> {
  const trimmed = (text ?? '').trim();
  if (status === 'custom' && trimmed === '') return Promise.reject(new Error(CUSTOM_PRESENCE_NEEDS_TEXT));
  return apiRequest<User>('/users/me/presence', {
    method: 'PATCH',
    body: { presence_status: status, presence_text: trimmed === '' ? null : trimmed },
  });
}
