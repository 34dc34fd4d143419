import { describe, expect, it } from 'vitest';
import { finalBody, optimisticMessage } from './messageBuild';
import { makeNonce } from './nonce';
import type { SendRequest } from './types';

const files = (n: number) => Array.from({ length: n }, (_, i) => new File(['x'], `p${i}.png`, { type: 'image/png' }));
const quote = { quote: { message_id: 3, sender_name: '小博', preview: 'hi' } };

describe('optimistic copy and final body', () => {
  it.each<[string, SendRequest, string[], { type: string; content: string; metadata: unknown }, { type: string; content: string; metadata?: unknown }]>([
    ['plain text', { content: '  你好', type: 'text' }, [], { type: 'text', content: '  你好', metadata: null }, { type: 'text', content: '  你好' }],
    [
      'one picture without text',
      { content: '', type: 'image', files: files(1) },
      ['/u/a.png'],
      { type: 'image', content: 'blob:1', metadata: null },
      { type: 'image', content: '/u/a.png' },
    ],
    [
      'three pictures without text',
      { content: '', type: 'text', files: files(3) },
      ['/u/a', '/u/b', '/u/c'],
      { type: 'text', content: '', metadata: { images: ['blob:1', 'blob:2', 'blob:3'] } },
      { type: 'text', content: '', metadata: { images: ['/u/a', '/u/b', '/u/c'] } },
    ],
    [
      'one picture with a caption and a quote',
      { content: '看这个', type: 'text', files: files(1), metadata: quote },
      ['/u/a'],
      { type: 'text', content: '看这个', metadata: { ...quote, images: ['blob:1'] } },
      { type: 'text', content: '看这个', metadata: { ...quote, images: ['/u/a'] } },
    ],
    [
      'a sticker',
      { content: '/u/s.webp', type: 'image', metadata: { sticker: true, sticker_asset_id: 4 } },
      [],
      { type: 'image', content: '/u/s.webp', metadata: { sticker: true, sticker_asset_id: 4 } },
      { type: 'image', content: '/u/s.webp', metadata: { sticker: true, sticker_asset_id: 4 } },
    ],
  ])('%s', (_name, request, uploaded, optimistic, body) => {
    const localUrls = (request.files ?? []).map((_, i) => `blob:${i + 1}`);
    const message = optimisticMessage({ id: -1, conversationId: 2, user: { id: 9 }, nonce: 'n', request, localUrls, createdAt: '2024-05-01T00:00:00.000Z' });
    expect(message).toMatchObject({ id: -1, conversation_id: 2, sender_id: 9, client_nonce: 'n', reactions: [], ...optimistic });
    const posted = finalBody(request, { urls: uploaded, contentType: null }, 'n');
    expect(posted).toEqual({ ...body, client_nonce: 'n' });
  });

  it('voice: the stored content type, else the file type', () => {
    const request: SendRequest = { content: '', type: 'voice', voiceFile: new File(['abc'], 'v.ogg', { type: 'audio/ogg' }), voiceDurationMs: 1234.4, voiceWaveform: [0.2, 1] };
    expect(finalBody(request, { urls: ['/u/v.ogg'], contentType: null }, 'n').metadata).toEqual({
      voice: { duration_ms: 1234, content_type: 'audio/ogg', size: 3, waveform: [0.2, 1] },
    });
    expect(finalBody(request, { urls: ['/u/v.ogg'], contentType: 'audio/ogg;codecs=opus' }, 'n').metadata).toMatchObject({ voice: { content_type: 'audio/ogg;codecs=opus' } });
  });

  it('nonce: "c", the time in base 36 and two base-36 digits per random byte, at most 40 characters', () => {
    const bytes = new Uint8Array([0, 255, 35, 36, 1, 2, 3, 4, 5, 6, 7, 8]);
    expect(makeNonce(1_700_000_000_000, bytes)).toBe(`c${(1_700_000_000_000).toString(36)}00730z100102030405060708`);
    expect(makeNonce(2 ** 52, new Uint8Array(20).fill(255))).toHaveLength(40);
    expect(makeNonce()).toMatch(/^c[0-9a-z]{8,39}$/);
  });
});
