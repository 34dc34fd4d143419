// The check of the session against the server while a token is set, and the online counter.
import { useQuery } from '@tanstack/react-query';
import { useEffect } from 'react';
import { parseAccountSuspension } from '../api/suspension';
import { isSignedInUser } from '../records/users';
import { queryKeys } from '../state/queryKeys';
import { useAppStore } from '../state/store';
import { getMe, getOnlineCount } from './authApi';
import { sessionQueryKeys } from './keys';
import { dropRejectedSession } from './signOut';

/** Replaces the user record with the server's; a failed check ends the session. */
export function useSessionCheck(): void {
  const token = useAppStore((s) => s.token);
  const check = useQuery({
    queryKey: queryKeys.me(token),
    queryFn: ({ signal }) => getMe(token!, signal),
    enabled: token !== null,
    retry: false,
  });

  useEffect(() => {
    // The key carries the token, so an answer for an older token never lands here.
    if (token === null || useAppStore.getState().token !== token) return;
    if (isSignedInUser(check.data)) useAppStore.getState().setCurrentUser(check.data);
  }, [check.data, token]);

  useEffect(() => {
    if (check.error === null || token === null || useAppStore.getState().token !== token) return;
    const suspension = parseAccountSuspension(check.error);
    if (suspension) useAppStore.getState().setAccountSuspension(suspension);
    else dropRejectedSession();
  }, [check.error, token]);
}

/** Fills the store's online counter once signed in. */
export function useOnlineCountSync(): void {
  const signedIn = useAppStore((s) => s.token !== null && s.currentUser !== null);
  const answer = useQuery({ queryKey: sessionQueryKeys.onlineCount(), queryFn: getOnlineCount, enabled: signedIn });
  useEffect(() => {
    const count = answer.data?.online_count;
    if (signedIn && typeof count === 'number') useAppStore.getState().setOnlineCount(count);
  }, [answer.data, signedIn]);
}
