import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startDevServer, type DevServer } from '../src/server';
import { TestClient } from './client';

let server: DevServer;
let admin: TestClient;
let muted: TestClient;
let mutedId: number;
let conversation: number;

beforeAll(async () => {
  server = await startDevServer({ sendRateLimitPerMinute: 0 });
  const a = await server.hooks.createUser({ username: 'mod_admin' });
  const m = await server.hooks.createUser({ username: 'mod_target' });
  server.db.prepare("UPDATE users SET platform_role = 'admin' WHERE id = ?").run(a.user.id);
  server.hooks.makeFriends(a.user.id, m.user.id);
  admin = new TestClient(server, a.token);
  muted = new TestClient(server, m.token);
  mutedId = m.user.id;
  conversation = (await admin.post('/conversations/direct', { user_id: mutedId })).body.id;
});
afterAll(() => server.close());

describe('account mutes', () => {
  it('only an admin mutes, with a checked duration', async () => {
    expect((await muted.post(`/moderation/users/${mutedId}/mute`, { minutes: 5 })).status).toBe(403);
    expect((await admin.post(`/moderation/users/${mutedId}/mute`, { minutes: 0 })).status).toBe(422);
    expect((await admin.post(`/moderation/users/${mutedId}/mute`, { minutes: '5' })).status).toBe(422);
    expect((await admin.post('/moderation/users/999999/mute', { minutes: 5 })).status).toBe(404);
  });

  it('refuses the muted user\'s messages with account_muted, tells the user live and shows it in the standing', async () => {
    expect((await muted.post(`/conversations/${conversation}/messages`, { content: '禁言前' })).status).toBe(200);
    const socket = await muted.socket();
    const answer = await admin.post(`/moderation/users/${mutedId}/mute`, { minutes: 30, reason: '刷屏' });
    expect(answer.status).toBe(200);
    const until = answer.body.muted_until as string;
    expect(Date.parse(until)).toBeGreaterThan(Date.now() + 29 * 60_000);
    const event = await socket.next('moderation.penalty');
    expect(event.data).toEqual({ penalty_kind: 'mute', penalty_ends_at: until, category_label: '刷屏' });
    socket.close();

    const refused = await muted.post(`/conversations/${conversation}/messages`, { content: '禁言中', client_nonce: 'c-muted' });
    expect(refused.status).toBe(403);
    expect(refused.body).toEqual({ detail: { message: '你已被禁言，暂时不能发言', code: 'account_muted', muted_until: until, reason: '刷屏' } });
    const standing = await muted.get('/moderation/me');
    expect(standing.body).toMatchObject({ muted_until: until, mute_reason: '刷屏' });
    expect(standing.body.violations[0]).toMatchObject({ penalty_kind: 'mute', penalty_ends_at: until });
    // Others still write in the conversation.
    expect((await admin.post(`/conversations/${conversation}/messages`, { content: '我还能说话' })).status).toBe(200);
  });

  it('lets the user write again once the mute has ended', async () => {
    server.db.prepare("UPDATE violations SET penalty_ends_at = ? WHERE user_id = ? AND penalty_kind = 'mute'").run(new Date(Date.now() - 1000).toISOString(), mutedId);
    expect((await muted.post(`/conversations/${conversation}/messages`, { content: '解除了' })).status).toBe(200);
    expect((await muted.get('/moderation/me')).body).toMatchObject({ muted_until: null, mute_reason: null });
  });
});
