// Signing in and registering: from the form's values to a session in the store.
import { errorText } from '../api/errors';
import { parseAccountSuspension } from '../api/suspension';
import { isSignedInUser } from '../records/users';
import type { SignedInUser } from '../records/types';
import { useAppStore } from '../state/store';
import { getMe, postLogin, postRegister, type AuthAnswer } from './authApi';
import { CONFIRM_MISMATCH_MESSAGE, USERNAME_RULE_MESSAGE, type AuthFormValues, type AuthMode } from './credentials';
import { forgetRememberedUsername, rememberUsername, writeNativeSession } from './storedSession';

export const SIGN_IN_FALLBACK_ERROR = '请求失败，请检查服务器是否启动。';

export interface Session {
  token: string;
  user: SignedInUser;
}

/** The server answered without a usable token or user. */
export class IncompleteSessionError extends Error {
  constructor() {
    super('服务器没有返回有效的登录信息，请稍后再试。');
    this.name = 'IncompleteSessionError';
  }
}

function tokenOf(answer: AuthAnswer | null | undefined): string | null {
  const token = answer?.access_token;
  return typeof token === 'string' && token !== '' ? token : null;
}

/** Token and user from an answer; the user is fetched with the new token when it is missing. */
export async function sessionFromAnswer(answer: AuthAnswer | null | undefined): Promise<Session> {
  const token = tokenOf(answer);
  if (token === null) throw new IncompleteSessionError();
  if (isSignedInUser(answer?.user)) return { token, user: answer.user };
  const user = await getMe(token);
  if (!isSignedInUser(user)) throw new IncompleteSessionError();
  return { token, user };
}

/** Sign-in sends the trimmed name and the password exactly as typed. */
export async function signInWithPassword(username: string, password: string, desktop: boolean): Promise<Session> {
  return sessionFromAnswer(await postLogin(username.trim(), password, desktop, !desktop));
}

/** Registration; an answer without a session is followed by a sign-in with the same credentials. */
export async function registerAccount(values: AuthFormValues, desktop: boolean): Promise<Session> {
  if (values.confirm !== values.password) throw new Error(CONFIRM_MISMATCH_MESSAGE);
  const username = values.username.trim();
  const answer = await postRegister(username, values.nickname.trim(), values.password, !desktop);
  if (tokenOf(answer) !== null && isSignedInUser(answer?.user)) return { token: tokenOf(answer)!, user: answer.user };
  return sessionFromAnswer(await postLogin(username, values.password, true, !desktop));
}

/** Keeps the session where this mode keeps it, then puts it into the store. */
export function completeSignIn(session: Session, mode: AuthMode, typedName: string, desktop: boolean): void {
  if (desktop) {
    writeNativeSession(session.token, session.user);
    rememberUsername(typedName);
  } else if (mode === 'register') {
    rememberUsername(typedName);
  } else {
    forgetRememberedUsername();
  }
  useAppStore.getState().setSession(session.token, session.user);
}

/** Runs the form's request in its mode and completes the sign-in. */
export async function submitAuthForm(mode: AuthMode, values: AuthFormValues, desktop: boolean): Promise<Session> {
  try {
    const session =
      mode === 'register'
        ? await registerAccount(values, desktop)
        : await signInWithPassword(values.username, values.password, desktop);
    completeSignIn(session, mode, values.username, desktop);
    return session;
  } catch (error) {
    const suspension = parseAccountSuspension(error);
    if (suspension) useAppStore.getState().setAccountSuspension(suspension);
    throw error;
  }
}

/** What the form shows for a failed request. */
export function signInErrorText(error: unknown): string {
  // The server's "String should match pattern" refusal means the user name.
  if (error instanceof Error && error.message.includes('pattern')) return USERNAME_RULE_MESSAGE;
  return errorText(error, SIGN_IN_FALLBACK_ERROR);
}
