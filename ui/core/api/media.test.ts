import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { buildSettings, configureBuildSettings } from '../config/settings';
import { resolveMediaUrl, thumbnailUrl } from './media';

const original = buildSettings();
const use = (apiBase: string) =>
  configureBuildSettings({ API_BASE_URL: apiBase, WS_URL: 'wss://x/ws', WEXA_CLIENT_KEY: original.clientKey });

beforeAll(() => use('http://chat.example.com:8080/api/v1/'));
afterAll(() => use(original.apiBaseUrl));

describe('resolveMediaUrl', () => {
  it.each<[string | null | undefined, string | null]>([
    [undefined, null],
    ['   ', null],
    ['/uploads/avatars/a.png', 'http://chat.example.com:8080/uploads/avatars/a.png'],
    [' /api/v1/uploads/avatars/a.png ', 'http://chat.example.com:8080/uploads/avatars/a.png'],
    ['avatars/a.png', null],
    ['/static/a.png', null],
    ['blob:http://chat.example.com/0d3c', 'blob:http://chat.example.com/0d3c'],
    ['http://localhost:8000/uploads/a.png?v=2#x', 'http://chat.example.com:8080/uploads/a.png?v=2#x'],
    ['http://LOCALHOST/api/v1/uploads/a.png', 'http://chat.example.com:8080/uploads/a.png'],
    ['https://127.0.0.1/uploads/a.png', 'http://chat.example.com:8080/uploads/a.png'],
    ['https://cdn.example.net/pic.png', 'https://cdn.example.net/pic.png'],
    ['http://chat.example.com:8080/uploads/a.png', 'http://chat.example.com:8080/uploads/a.png'],
    ['http://chat.example.com:8080/api/v1/uploads/a.png', 'http://chat.example.com:8080/uploads/a.png'],
    ['http://chat.example.com:8080/other/a.png', null],
    ['http://elsewhere.example/uploads/a.png', null],
    ['http://localhost/static/a.png', null],
    ['ftp://chat.example.com/uploads/a.png', null],
    ['javascript:alert(1)', null],
    ['data:image/png;base64,AAAA', null],
  ])('%j → %j', (input, expected) => expect(resolveMediaUrl(input)).toBe(expected));
});

describe('thumbnailUrl', () => {
  it.each<[string | null, string | null | undefined, string | null]>([
    ['/uploads/message-images/2024/abc.png', undefined, 'http://chat.example.com:8080/uploads/message-images/thumbs/abc.jpg'],
    ['/uploads/message-images/2024/05/abc.def.webp?x=1#f', null, 'http://chat.example.com:8080/uploads/message-images/thumbs/abc.def.jpg'],
    ['/uploads/abc.png', undefined, 'http://chat.example.com:8080/uploads/abc.png'],
    ['/uploads/message-images/thumbs/abc.jpg', undefined, 'http://chat.example.com:8080/uploads/message-images/thumbs/abc.jpg'],
    ['https://cdn.example.net/files/uploads/post/1/x.png', undefined, 'https://cdn.example.net/files/uploads/post/thumbs/x.jpg'],
    ['https://cdn.example.net/pic.png', undefined, 'https://cdn.example.net/pic.png'],
    ['/uploads/message-images/2024/abc.png', '/uploads/message-images/t/own.jpg', 'http://chat.example.com:8080/uploads/message-images/t/own.jpg'],
    ['/uploads/message-images/2024/abc.png', 'nonsense', 'http://chat.example.com:8080/uploads/message-images/thumbs/abc.jpg'],
    ['blob:http://x/1', undefined, 'blob:http://x/1'],
    ['/elsewhere/a.png', undefined, null],
  ])('%j (own %j)', (input, own, expected) => expect(thumbnailUrl(input, own)).toBe(expected));
});

describe('asset origin with a base that is only scheme and host', () => {
  it('keeps the host of a base without /api/v1', () => {
    use('https://chat.example.com/');
    try {
      expect(resolveMediaUrl('/uploads/a.png')).toBe('https://chat.example.com/uploads/a.png');
      expect(resolveMediaUrl('http://chat.example.com/uploads/a.png')).toBeNull();
    } finally {
      use('http://chat.example.com:8080/api/v1/');
    }
  });
});
