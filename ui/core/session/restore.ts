// Start-up: bring back the session of the last run before the sign-in screen is offered.
import { useAppStore } from '../state/store';
import { getCookieSession } from './authApi';
import { sessionFromAnswer } from './signIn';
import { readNativeSession } from './storedSession';

export type RestoreOutcome = 'kept' | 'restored' | 'none';

/**
 * Desktop mode reads the native session; browser mode asks the server for its cookie session.
 * `isCurrent` turns false once a sign-in overtook the restore; its result is then dropped.
 */
export async function restoreSession(desktop: boolean, isCurrent: () => boolean = () => true): Promise<RestoreOutcome> {
  const state = useAppStore.getState();
  if (state.token !== null) return 'kept';
  if (state.accountSuspension !== null) return 'none';
  if (desktop) {
    const stored = readNativeSession();
    if (!stored) return 'none';
    state.setSession(stored.token, stored.user);
    return 'restored';
  }
  try {
    const session = await sessionFromAnswer(await getCookieSession());
    if (!isCurrent() || useAppStore.getState().token !== null) return 'none';
    useAppStore.getState().setSession(session.token, session.user);
    return 'restored';
  } catch {
    // A suspension in the answer was recorded by the request layer; otherwise just sign in.
    return 'none';
  }
}
