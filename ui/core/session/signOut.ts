// Signing out: forget what this device keeps, tell the server, clear the session.
import { useAppStore } from '../state/store';
import { postCookieLogout } from './authApi';
import { forgetRememberedUsername, removeNativeSession } from './storedSession';

export function signOut(): void {
  forgetRememberedUsername();
  removeNativeSession();
  // Not awaited: the local session ends whatever the server says.
  postCookieLogout().catch(() => undefined);
  useAppStore.getState().logout();
}

/** A session the server no longer accepts (or cannot check) ends without a message. */
export function dropRejectedSession(): void {
  removeNativeSession();
  useAppStore.getState().logout();
}
