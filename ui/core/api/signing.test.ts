import { createHash } from 'node:crypto';
import { describe, expect, it, vi } from 'vitest';
import { buildSettings } from '../config/settings';
import { CLIENT_ID, signingHeaders } from './signing';

const sha256 = (text: string) => createHash('sha256').update(text, 'utf8').digest('hex');

describe('signingHeaders', () => {
  it('proves method, path without query, timestamp, nonce and the client constant', async () => {
    const headers = await signingHeaders('get', '/search/messages?q=猫&page=2', 1_714_550_400_123);
    expect(headers['X-Wexa-Client']).toBe(CLIENT_ID);
    expect(headers['X-Wexa-Timestamp']).toBe('1714550400123');
    expect(headers['X-Wexa-Nonce']).toMatch(/^[0-9a-f]{16}$/);
    const expected = sha256(
      ['GET', '/search/messages', '1714550400123', headers['X-Wexa-Nonce'], buildSettings().clientKey].join('|'),
    );
    expect(headers['X-Wexa-Proof']).toBe(expected);
  });

  it('uses a fresh nonce for every request and the same path part for different queries', async () => {
    const a = await signingHeaders('POST', '/search?q=a', 1);
    const b = await signingHeaders('POST', '/search?q=b', 1);
    expect(a['X-Wexa-Nonce']).not.toBe(b['X-Wexa-Nonce']);
    for (const h of [a, b]) {
      expect(h['X-Wexa-Proof']).toBe(sha256(`POST|/search|1|${h['X-Wexa-Nonce']}|${buildSettings().clientKey}`));
    }
  });

  it('sends none of the four headers when the platform has no digest', async () => {
    vi.stubGlobal('crypto', { getRandomValues: (b: Uint8Array) => b });
    try {
      expect(await signingHeaders('GET', '/auth/me')).toEqual({});
    } finally {
      vi.unstubAllGlobals();
    }
  });
});
