// The server's account endpoints, as the session and the account screens call them.
import { apiRequest } from '../api/request';

/** What the sign-in, registration and cookie-session answers may carry. */
export interface AuthAnswer {
  access_token?: unknown;
  user?: unknown;
}

export interface PasswordChallenge {
  code?: unknown;
  expires_in?: unknown;
  comment_url?: unknown;
}

export interface AccountLookup {
  exists?: unknown;
  ccw_bound?: unknown;
}

export function postLogin(username: string, password: string, rememberMe: boolean, withCookies: boolean) {
  return apiRequest<AuthAnswer>('/auth/login', {
    method: 'POST',
    token: null,
    body: { username_or_email: username, password, remember_me: rememberMe },
    credentials: withCookies ? 'include' : undefined,
  });
}

export function postRegister(username: string, nickname: string, password: string, withCookies: boolean) {
  return apiRequest<AuthAnswer>('/auth/register', {
    method: 'POST',
    token: null,
    body: { username, nickname, password },
    credentials: withCookies ? 'include' : undefined,
  });
}

export function getMe(token: string, signal?: AbortSignal) {
  return apiRequest<unknown>('/auth/me', { token, signal });
}

/** Browser mode: the session held in the server's cookie. */
export function getCookieSession() {
  return apiRequest<AuthAnswer>('/auth/session', { token: null, credentials: 'include' });
}

export function postCookieLogout() {
  return apiRequest<unknown>('/auth/session/logout', { method: 'POST', token: null, credentials: 'include' });
}

export function getAccountLookup(username: string, signal?: AbortSignal) {
  return apiRequest<AccountLookup>(`/auth/account-lookup?username=${encodeURIComponent(username)}`, {
    token: null,
    signal,
  });
}

export function postPasswordResetRequest(body: {
  username: string;
  ccw_profile_url: string;
  requested_password: string;
  reason: string;
}) {
  return apiRequest<unknown>('/auth/password-reset-requests', { method: 'POST', token: null, body });
}

export function postResetChallenge(username: string) {
  return apiRequest<PasswordChallenge>('/auth/password-reset/ccw/challenge', {
    method: 'POST',
    token: null,
    body: { username },
  });
}

export function postResetConfirm(username: string, code: string, newPassword: string) {
  return apiRequest<unknown>('/auth/password-reset/ccw/confirm', {
    method: 'POST',
    token: null,
    body: { username, code, new_password: newPassword },
  });
}

export function postChangeChallenge() {
  return apiRequest<PasswordChallenge>('/auth/password/change/challenge', { method: 'POST' });
}

export function postChangeConfirm(code: string, newPassword: string) {
  return apiRequest<unknown>('/auth/password/change/confirm', {
    method: 'POST',
    body: { code, new_password: newPassword },
  });
}

export function getOnlineCount() {
  return apiRequest<{ online_count?: unknown }>('/users/online-count');
}
