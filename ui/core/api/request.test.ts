import { createHash } from 'node:crypto';
import { createServer, type IncomingHttpHeaders, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { buildSettings, configureBuildSettings } from '../config/settings';
import { useAppStore } from '../state/store';
import { ApiError, NetworkError } from './errors';
import { apiDownload, apiRequest, apiRequestWithHeaders } from './request';

interface Seen {
  method: string;
  url: string;
  headers: IncomingHttpHeaders;
  body: string;
}

type Reply = { status: number; body?: string; headers?: Record<string, string> };

const seen: Seen[] = [];
let reply: Reply = { status: 200, body: '{}' };
let server: Server;
let base: string;
const original = buildSettings();

function settings(apiBase: string) {
  configureBuildSettings({ API_BASE_URL: apiBase, WS_URL: 'ws://127.0.0.1/ws', WEXA_CLIENT_KEY: original.clientKey });
}

beforeAll(async () => {
  server = createServer((req, res) => {
    let body = '';
    req.on('data', (chunk) => (body += chunk));
    req.on('end', () => {
      seen.push({ method: req.method ?? '', url: req.url ?? '', headers: req.headers, body });
      res.writeHead(reply.status, reply.headers ?? {});
      res.end(reply.body ?? '');
    });
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  settings(base);
});

afterAll(async () => {
  settings(original.apiBaseUrl);
  await new Promise((resolve) => server.close(resolve));
});

beforeEach(() => {
  seen.length = 0;
  reply = { status: 200, body: '{}' };
  useAppStore.getState().logout();
  useAppStore.getState().setAccountSuspension(null);
});

const last = () => seen[seen.length - 1];

describe('apiRequest against a live server', () => {
  it('signs the request and sends the session token', async () => {
    useAppStore.getState().setSession('tok-1', { id: 1, username: 'amy' });
    reply = { status: 200, body: '{"ok":true}' };
    await expect(apiRequest('/search/messages?q=%E7%8C%AB')).resolves.toEqual({ ok: true });
    const { method, url, headers } = last();
    expect([method, url]).toEqual(['GET', '/api/v1/search/messages?q=%E7%8C%AB']);
    expect(headers.authorization).toBe('Bearer tok-1');
    expect(headers['x-wexa-client']).toBe('wexachat-web/0.2.0');
    expect(headers['x-wexa-timestamp']).toMatch(/^\d{13}$/);
    expect(headers['x-wexa-nonce']).toMatch(/^[0-9a-f]{16}$/);
    const proof = createHash('sha256')
      .update(`GET|/search/messages|${headers['x-wexa-timestamp']}|${headers['x-wexa-nonce']}|${original.clientKey}`)
      .digest('hex');
    expect(headers['x-wexa-proof']).toBe(proof);
    expect(headers['content-type']).toBeUndefined();
  });

  it('sends no Authorization with token null even while a session exists', async () => {
    useAppStore.getState().setSession('tok-1', { id: 1, username: 'amy' });
    await apiRequest('/auth/login', { method: 'post', token: null, body: { username: 'amy' } });
    expect(last().headers.authorization).toBeUndefined();
    expect(last().headers['x-wexa-proof']).toMatch(/^[0-9a-f]{64}$/);
    expect(last().method).toBe('POST');
  });

  it.each<[string, Parameters<typeof apiRequest>[1], string, string]>([
    ['JSON body', { method: 'POST', body: { a: 1 } }, 'application/json', '{"a":1}'],
    ['form list', { method: 'POST', body: new URLSearchParams({ username: 'a b' }) }, 'application/x-www-form-urlencoded', 'username=a+b'],
    ['caller content type wins', { method: 'PUT', body: { a: 1 }, headers: { 'content-type': 'text/plain' } }, 'text/plain', '{"a":1}'],
  ])('%s', async (_, options, type, body) => {
    await apiRequest('conversations', { token: 'explicit', ...options });
    expect(last().url).toBe('/api/v1/conversations');
    expect(last().headers['content-type']).toContain(type);
    expect(last().headers.authorization).toBe('Bearer explicit');
    expect(last().body).toBe(body);
  });

  it.each<[string, string, unknown]>([
    ['empty body', '', undefined],
    ['raw text', 'plain words', 'plain words'],
    ['JSON string', '"quoted"', 'quoted'],
  ])('success with %s', async (_, body, parsed) => {
    reply = { status: 200, body };
    expect(await apiRequest('/x')).toEqual(parsed);
  });

  it('fails with ApiError carrying status and parsed body', async () => {
    reply = { status: 422, body: JSON.stringify({ detail: [{ loc: ['body', 'username'], msg: 'too short' }] }) };
    const error = await apiRequest('/auth/register', { method: 'POST', body: {} }).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ApiError);
    expect((error as ApiError).status).toBe(422);
    expect((error as ApiError).message).toBe('提交的内容不符合要求（username：too short）');
  });

  it('stores an account suspension even when the caller ignores the error', async () => {
    useAppStore.getState().setSession('tok-1', { id: 1, username: 'amy' });
    reply = { status: 403, body: JSON.stringify({ detail: { code: 'account_suspended', reason: '违规', banned_until: null } }) };
    await apiRequest('/conversations').catch(() => undefined);
    expect(useAppStore.getState().accountSuspension).toEqual({
      code: 'account_suspended',
      reason: '违规',
      banned_until: null,
      permanent: true,
      appeal_token: null,
    });
  });

  it('yields the answer headers for paged lists', async () => {
    reply = { status: 200, body: '[1,2]', headers: { 'X-Total-Count': '41', 'Access-Control-Expose-Headers': 'X-Total-Count' } };
    const { data, headers } = await apiRequestWithHeaders('/posts?limit=2', { cache: 'no-store' });
    expect(data).toEqual([1, 2]);
    expect(headers.get('x-total-count')).toBe('41');
  });

  it('downloads binary bodies and parses only error answers', async () => {
    reply = { status: 200, body: '\u0000\u0001binary' };
    const blob = await apiDownload('/files/1/download');
    expect(new Uint8Array(await blob.arrayBuffer()).slice(0, 2)).toEqual(new Uint8Array([0, 1]));
    reply = { status: 404, body: '{"detail":"文件不存在"}' };
    await expect(apiDownload('/files/2/download')).rejects.toThrow('文件不存在');
  });

  it('lets a cancellation pass through unchanged', async () => {
    const controller = new AbortController();
    controller.abort();
    const error = await apiRequest('/x', { signal: controller.signal }).catch((e: unknown) => e);
    expect((error as Error).name).toBe('AbortError');
  });

  it('reports a refused connection as NetworkError', async () => {
    const closed = createServer();
    await new Promise<void>((resolve) => closed.listen(0, '127.0.0.1', resolve));
    const port = (closed.address() as AddressInfo).port;
    await new Promise((resolve) => closed.close(resolve));
    settings(`http://127.0.0.1:${port}/`);
    try {
      const error = await apiRequest('/auth/me').catch((e: unknown) => e);
      expect(error).toBeInstanceOf(NetworkError);
      const url = `http://127.0.0.1:${port}/api/v1/auth/me`;
      expect((error as NetworkError).url).toBe(url);
      expect((error as NetworkError).message).toMatch(
        new RegExp(`^无法连接到服务器：${url.replace(/\./g, '\\.')}（.+）。请确认后端已启动，并且后端 CORS 已允许当前桌面客户端来源。$`),
      );
    } finally {
      settings(base);
    }
  });
});
