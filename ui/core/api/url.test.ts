import { afterAll, describe, expect, it } from 'vitest';
import { buildSettings, configureBuildSettings } from '../config/settings';
import { apiUrl, signedPath } from './url';

const original = { ...buildSettings() };
afterAll(() =>
  configureBuildSettings({ API_BASE_URL: original.apiBaseUrl, WS_URL: original.wsUrl, WEXA_CLIENT_KEY: original.clientKey }),
);

describe('apiUrl', () => {
  it.each([
    ['http://h:8787', 'conversations', 'http://h:8787/api/v1/conversations'],
    ['http://h:8787/', '/conversations', 'http://h:8787/api/v1/conversations'],
    ['http://h:8787///', '/auth/me', 'http://h:8787/api/v1/auth/me'],
    ['https://h/api/v1', '/auth/me', 'https://h/api/v1/auth/me'],
    ['https://h/api/v1/', 'auth/me', 'https://h/api/v1/auth/me'],
    ['https://h/prefix', '/users/7?x=1', 'https://h/prefix/api/v1/users/7?x=1'],
  ])('base %s with path %s', (base, path, expected) => {
    configureBuildSettings({ API_BASE_URL: base, WS_URL: 'ws://h/ws', WEXA_CLIENT_KEY: 'k' });
    expect(apiUrl(path)).toBe(expected);
  });
});

describe('signedPath', () => {
  it.each([
    ['/search/messages?q=a', '/search/messages'],
    ['search/messages?q=b&x=1', '/search/messages'],
    ['/conversations', '/conversations'],
  ])('%s → %s', (path, expected) => expect(signedPath(path)).toBe(expected));
});
