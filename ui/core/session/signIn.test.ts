// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { NetworkError } from '../api/errors';
import { useAppStore } from '../state/store';
import { USERNAME_RULE_MESSAGE } from './credentials';
import { SIGN_IN_FALLBACK_ERROR, signInErrorText, submitAuthForm } from './signIn';
import { readNativeSession, readRememberedUsername } from './storedSession';

interface Sent {
  method: string;
  path: string;
  body: unknown;
  auth: string | null;
}

const user = { id: 7, username: 'ada_l', nickname: '阿达' };

function fakeServer(routes: Record<string, (body: unknown) => [number, unknown]>) {
  const sent: Sent[] = [];
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string, init: RequestInit) => {
      const path = new URL(url).pathname.replace('/api/v1', '');
      const method = init.method ?? 'GET';
      const body = typeof init.body === 'string' ? JSON.parse(init.body) : undefined;
      sent.push({ method, path, body, auth: new Headers(init.headers).get('Authorization') });
      const route = routes[`${method} ${path}`];
      const [status, answer] = route ? route(body) : [404, { detail: 'Not Found' }];
      return new Response(JSON.stringify(answer), { status });
    }),
  );
  return sent;
}

const form = { username: '  ada_l  ', nickname: ' 阿达 ', password: ' pw 1234', confirm: ' pw 1234' };

beforeEach(() => {
  localStorage.clear();
  useAppStore.getState().logout();
  useAppStore.getState().setAccountSuspension(null);
});
afterEach(() => vi.unstubAllGlobals());

describe('submitAuthForm', () => {
  it('signs in with the trimmed name and the password as typed, keeping the session in desktop mode', async () => {
    const sent = fakeServer({ 'POST /auth/login': () => [200, { access_token: 'tok-1', user }] });
    await submitAuthForm('login', { ...form, username: ' x ', password: ' 1 ' }, true);
    expect(sent).toEqual([
      { method: 'POST', path: '/auth/login', body: { username_or_email: 'x', password: ' 1 ', remember_me: true }, auth: null },
    ]);
    expect(useAppStore.getState().token).toBe('tok-1');
    expect(readNativeSession()).toEqual({ token: 'tok-1', user });
    expect(readRememberedUsername()).toBe('x');
  });

  it('fetches the user with the new token when the answer has none', async () => {
    const sent = fakeServer({
      'POST /auth/login': () => [200, { access_token: 'tok-2' }],
      'GET /auth/me': () => [200, user],
    });
    await submitAuthForm('login', form, false);
    expect(sent.map((s) => `${s.method} ${s.path} ${s.auth}`)).toEqual(['POST /auth/login null', 'GET /auth/me Bearer tok-2']);
    expect(sent[0].body).toMatchObject({ remember_me: false });
    expect(useAppStore.getState().currentUser).toEqual(user);
    // Browser mode keeps nothing on the device and forgets a remembered name on sign-in.
    expect(readNativeSession()).toBeNull();
    expect(readRememberedUsername()).toBe('');
  });

  it('registers with trimmed name and nickname and takes the answer as the session', async () => {
    const sent = fakeServer({ 'POST /auth/register': () => [201, { access_token: 'tok-3', user }] });
    await submitAuthForm('register', form, true);
    expect(sent).toHaveLength(1);
    expect(sent[0].body).toEqual({ username: 'ada_l', nickname: '阿达', password: ' pw 1234' });
    expect(useAppStore.getState().token).toBe('tok-3');
  });

  it('signs in right after a registration answer without a token', async () => {
    const sent = fakeServer({
      'POST /auth/register': () => [201, { id: 7, username: 'ada_l' }],
      'POST /auth/login': () => [200, { access_token: 'tok-4', user }],
    });
    await submitAuthForm('register', form, false);
    expect(sent.map((s) => s.path)).toEqual(['/auth/register', '/auth/login']);
    expect(sent[1].body).toEqual({ username_or_email: 'ada_l', password: ' pw 1234', remember_me: true });
    expect(readRememberedUsername()).toBe('ada_l');
  });

  it('records a suspension from a refused sign-in', async () => {
    fakeServer({
      'POST /auth/login': () => [403, { detail: { code: 'account_suspended', reason: '刷屏', banned_until: null, appeal_token: 'ap' } }],
    });
    await expect(submitAuthForm('login', form, true)).rejects.toThrow();
    expect(useAppStore.getState().accountSuspension).toMatchObject({ permanent: true, appeal_token: 'ap', reason: '刷屏' });
    expect(useAppStore.getState().token).toBeNull();
  });
});

describe('signInErrorText', () => {
  it.each<[string, unknown, string]>([
    ['a pattern refusal', new Error("String should match pattern '^[a-z]+$'"), USERNAME_RULE_MESSAGE],
    ['a server message', new Error('用户名或密码错误'), '用户名或密码错误'],
    ['an unreachable server', new NetworkError('http://127.0.0.1:1/api/v1/auth/login'), new NetworkError('http://127.0.0.1:1/api/v1/auth/login').message],
    ['something that is not an error', 'boom', SIGN_IN_FALLBACK_ERROR],
  ])('%s', (_label, error, expected) => {
    expect(signInErrorText(error)).toBe(expected);
  });
});
