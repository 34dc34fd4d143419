import { describe, expect, it } from 'vitest';
import { ApiError } from '../../core/api/errors';
import { Outbox } from './outbox';
import { fakeDeps, serverCopy, settle } from './testDeps';

const ME = { id: 7, username: 'me' };
const CONV = 5;
const picture = (name: string) => new File(['p'], name, { type: 'image/png' });

function setup() {
  const fake = fakeDeps();
  const outbox = new Outbox(fake.deps);
  const entries = () => outbox.pending(CONV);
  return { ...fake, outbox, entries };
}

describe('outbox state machine', () => {
  it('pending → sent by the answer: stored once, reconciled, dropped after the linger', async () => {
    const t = setup();
    t.outbox.send(CONV, ME, { content: '你好', type: 'text' });
    const [entry] = t.entries();
    expect(entry).toMatchObject({ status: 'sending', nonce: 'cnonce1', serverId: null });
    expect(entry.message).toMatchObject({ id: -1, client_nonce: 'cnonce1', sender_id: 7, content: '你好', sender_display_name: '群里的名字' });
    await settle();
    expect(t.posts).toHaveLength(1);
    expect(t.posts[0].args.body).toEqual({ content: '你好', type: 'text', client_nonce: 'cnonce1' });

    t.posts[0].answer.resolve(serverCopy(101, CONV, { client_nonce: 'cnonce1' }));
    await settle();
    expect(t.stored.map((m) => m.id)).toEqual([101]);
    expect(t.entries()[0]).toMatchObject({ status: 'sent', serverId: 101, error: null });
    expect(t.outbox.nonceForServerId(101)).toBe('cnonce1');
    expect(t.timers).toHaveLength(1);
    t.timers[0]();
    expect(t.entries()).toHaveLength(0);
    expect(t.outbox.nonceForServerId(101)).toBe('cnonce1');
  });

  it('pending → sent by the echo first, then the answer changes nothing more', async () => {
    const t = setup();
    t.outbox.send(CONV, ME, { content: 'echo first', type: 'text' });
    await settle();
    let changes = 0;
    t.outbox.subscribe(() => changes++);
    t.outbox.reconcile(serverCopy(102, CONV, { client_nonce: 'cnonce1' }));
    expect(t.entries()[0]).toMatchObject({ status: 'sent', serverId: 102 });
    expect(changes).toBe(1);

    t.posts[0].answer.resolve(serverCopy(102, CONV, { client_nonce: 'cnonce1' }));
    await settle();
    expect(t.stored).toHaveLength(1); // merged into the cache by id, never a second row
    expect(changes).toBe(1);
    expect(t.timers).toHaveLength(1);
  });

  it('ignores a duplicate echo and echoes of other nonces or conversations', async () => {
    const t = setup();
    t.outbox.send(CONV, ME, { content: 'a', type: 'text' });
    const echo = serverCopy(103, CONV, { client_nonce: 'cnonce1' });
    t.outbox.reconcile(echo);
    const afterFirst = t.entries();
    t.outbox.reconcile(echo);
    t.outbox.reconcile({ ...echo, id: 104 });
    t.outbox.reconcile(serverCopy(105, CONV, { client_nonce: 'other' }));
    t.outbox.reconcile(serverCopy(106, CONV + 1, { client_nonce: 'cnonce1' }));
    t.outbox.reconcile({ conversation_id: CONV, client_nonce: 'cnonce1' });
    expect(t.entries()).toBe(afterFirst);
    expect(t.entries()[0].serverId).toBe(103);
    expect(t.timers).toHaveLength(1);
  });

  it('failure → retry: the failed entry moves last and posts again without uploading again', async () => {
    const t = setup();
    const file = picture('a.png');
    t.outbox.send(CONV, ME, { content: '', type: 'image', files: [file] });
    t.advance(10);
    t.outbox.send(CONV, ME, { content: 'second', type: 'text' });
    expect(t.images).toHaveLength(1);
    t.images[0].answer.resolve({ url: '/uploads/message-images/2024-05/a.png' });
    await settle();
    expect(t.posts[0].args.body).toEqual({ content: '/uploads/message-images/2024-05/a.png', type: 'image', client_nonce: 'cnonce1' });
    t.posts[0].answer.reject(new ApiError(429, { detail: '发送太频繁了：每分钟最多发送 20 条消息（at most 20 messages per minute）', code: 'rate_limited' }));
    await settle();
    expect(t.entries()[0]).toMatchObject({ nonce: 'cnonce1', status: 'failed', error: '发送太频繁了，每分钟最多发送 20 条消息。' });
    expect(t.failures).toEqual([{ text: '发送太频繁了，每分钟最多发送 20 条消息。', accountMuted: false }]);
    // The second message was waiting for the first one to finish, whatever the outcome.
    expect(t.posts).toHaveLength(2);
    t.posts[1].answer.resolve(serverCopy(110, CONV, { client_nonce: 'cnonce2' }));
    await settle();

    t.advance(5000);
    t.outbox.retry(CONV, 'cnonce1');
    const entries = t.entries();
    expect(entries.map((e) => [e.nonce, e.status])).toEqual([
      ['cnonce2', 'sent'],
      ['cnonce1', 'sending'],
    ]);
    expect(entries[1].message.created_at).toBe('2024-05-01T08:00:05.010Z');
    await settle();
    expect(t.images).toHaveLength(1);
    expect(t.posts).toHaveLength(3);
    expect(t.posts[2].args.body.client_nonce).toBe('cnonce1');
    t.posts[2].answer.resolve(serverCopy(111, CONV, { type: 'image', content: '/uploads/message-images/2024-05/a.png', client_nonce: 'cnonce1' }));
    await settle();
    expect(t.entries()[1]).toMatchObject({ status: 'sent', serverId: 111 });
    expect(t.outbox.localPreviewOf('/uploads/message-images/2024-05/a.png')).toBe('blob:local/1');
  });

  it('retry does nothing for an entry that is not failed', async () => {
    const t = setup();
    t.outbox.send(CONV, ME, { content: 'x', type: 'text' });
    await settle();
    t.outbox.retry(CONV, 'cnonce1');
    await settle();
    expect(t.posts).toHaveLength(1);
  });

  it('posts in send order while uploads overlap', async () => {
    const t = setup();
    t.outbox.send(CONV, ME, { content: '大图', type: 'text', files: [picture('big.png')] });
    t.outbox.send(CONV, ME, { content: 'after', type: 'text' });
    t.outbox.send(CONV + 1, ME, { content: 'elsewhere', type: 'text' });
    await settle();
    // The other conversation does not wait; this one waits for the large picture.
    expect(t.posts.map((p) => p.args.body.content)).toEqual(['elsewhere']);
    t.images[0].answer.resolve({ url: '/uploads/big.png' });
    await settle();
    expect(t.posts.map((p) => p.args.body.content)).toEqual(['elsewhere', '大图']);
    expect(t.posts[1].args.body).toMatchObject({ type: 'text', metadata: { images: ['/uploads/big.png'] } });
    t.posts[1].answer.resolve(serverCopy(120, CONV, { client_nonce: 'cnonce1' }));
    await settle();
    expect(t.posts.map((p) => p.args.body.content)).toEqual(['elsewhere', '大图', 'after']);
  });

  it('skips a send discarded while it waits and releases its local addresses', async () => {
    const t = setup();
    t.outbox.send(CONV, ME, { content: 'first', type: 'text' });
    t.outbox.send(CONV, ME, { content: '', type: 'image', files: [picture('a.png')] });
    t.images[0].answer.resolve({ url: '/uploads/a.png' });
    await settle();
    t.outbox.discard(CONV, 'cnonce2');
    expect(t.revoked).toEqual(['blob:local/1']);
    t.posts[0].answer.resolve(serverCopy(130, CONV, { client_nonce: 'cnonce1' }));
    await settle();
    expect(t.posts).toHaveLength(1);
    expect(t.entries().map((e) => e.nonce)).toEqual(['cnonce1']);
  });

  it('an upload failure fails the entry; the retry uploads again', async () => {
    const t = setup();
    t.outbox.send(CONV, ME, { content: '', type: 'voice', voiceFile: new File(['v'], 'voice-1.webm', { type: 'audio/webm' }), voiceDurationMs: 1500, voiceWaveform: [0.5] });
    expect(t.entries()[0].message).toMatchObject({ type: 'voice', content: 'blob:local/1', metadata: { voice: { duration_ms: 1500, content_type: 'audio/webm', size: 1 } } });
    t.voices[0].answer.reject(new ApiError(413, { detail: '语音文件（voice）过大（too large）：不能超过 2MB' }));
    await settle();
    expect(t.entries()[0]).toMatchObject({ status: 'failed', error: '语音不能超过 2MB。' });
    t.outbox.retry(CONV, 'cnonce1');
    expect(t.voices).toHaveLength(2);
    t.voices[1].answer.resolve({ url: '/uploads/v.webm', content_type: 'audio/webm;codecs=opus' });
    await settle();
    expect(t.posts[0].args.body).toEqual({
      content: '/uploads/v.webm',
      type: 'voice',
      client_nonce: 'cnonce1',
      metadata: { voice: { duration_ms: 1500, content_type: 'audio/webm;codecs=opus', size: 1, waveform: [0.5] } },
    });
  });

  it('a lost answer followed by the echo completes the failed entry instead of leaving a duplicate to retry', async () => {
    const t = setup();
    t.outbox.send(CONV, ME, { content: 'lost answer', type: 'text' });
    await settle();
    t.posts[0].answer.reject(new TypeError('Failed to fetch'));
    await settle();
    expect(t.entries()[0]).toMatchObject({ status: 'failed', error: 'Failed to fetch' });
    t.outbox.reconcile(serverCopy(140, CONV, { client_nonce: 'cnonce1' }));
    expect(t.entries()[0]).toMatchObject({ status: 'sent', serverId: 140, error: null });
  });

  it('an account mute is reported as such and an unusable answer fails the send', async () => {
    const t = setup();
    t.outbox.send(CONV, ME, { content: 'a', type: 'text' });
    t.outbox.send(CONV, ME, { content: 'b', type: 'text' });
    await settle();
    t.posts[0].answer.reject(new ApiError(403, { detail: { message: '你已被禁言', code: 'account_muted', muted_until: '2099-01-01T00:00:00Z' } }));
    await settle();
    t.posts[1].answer.resolve({ nothing: true });
    await settle();
    expect(t.failures).toEqual([
      { text: '你已被禁言，暂时不能发言。', accountMuted: true },
      { text: '发送失败，请稍后重试。', accountMuted: false },
    ]);
    expect(t.entries().map((e) => e.status)).toEqual(['failed', 'failed']);
  });
});
