import { useQuery } from '@tanstack/react-query';
import { apiRequest } from '../../core/api/request';
import type { UserOnlineStatus } from '../../core/records/types';
import { queryKeys } from '../../core/state/queryKeys';

/** GET /users/{id}/online: fresh for 15 s, not retried. */
export function useUserOnline(userId: number) {
  return useQuery({
    queryKey: queryKeys.userOnline(userId),
    queryFn: () => apiRequest<UserOnlineStatus>(`/users/${userId}/online`),
    staleTime: 15_000,
    retry: false,
  });
}
