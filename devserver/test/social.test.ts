import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startDevServer, type DevServer } from '../src/server';
import { TestClient } from './client';

let server: DevServer;
let anon: TestClient;

beforeAll(async () => {
  server = await startDevServer({ seedDemo: true });
  anon = new TestClient(server);
});
afterAll(() => server.close());

async function person(username: string) {
  const { user, token } = await server.hooks.createUser({ username, nickname: username.toUpperCase() });
  return { id: user.id, client: anon.as(token) };
}

describe('friends', () => {
  it('runs a friend request round trip with events on both sides', async () => {
    const [mia, noah] = await Promise.all([person('mia'), person('noah')]);
    const [miaSocket, noahSocket] = await Promise.all([mia.client.socket(), noah.client.socket()]);
    expect((await mia.client.post('/conversations/direct', { user_id: noah.id, temporary: false })).body.code).toBe('not_friends');

    const sent = await mia.client.post('/friends/requests', { receiver_id: noah.id });
    expect(sent.body).toMatchObject({ requester_id: mia.id, receiver_id: noah.id, status: 'pending' });
    expect((await noahSocket.next('friend.request.created')).data.id).toBe(sent.body.id);
    expect((await mia.client.post('/friends/requests', { receiver_id: noah.id })).status).toBe(409);
    expect((await mia.client.get('/friends/requests/outgoing')).body[0]).toMatchObject({ id: sent.body.id, receiver: { username: 'noah' } });
    const incoming = await noah.client.get('/friends/requests/incoming');
    expect(incoming.body.map((r: { id: number }) => r.id)).toEqual([sent.body.id]);

    expect((await mia.client.post(`/friends/requests/${sent.body.id}/accept`)).status).toBe(404);
    const accepted = await noah.client.post(`/friends/requests/${sent.body.id}/accept`);
    expect(accepted.body).toMatchObject({ status: 'accepted', requester_id: mia.id, receiver_id: noah.id });
    await miaSocket.next('friend.request.accepted');
    await noahSocket.next('friend.request.accepted');

    const friends = await mia.client.get('/friends');
    expect(friends.body).toEqual([expect.objectContaining({ friend_id: noah.id, friend: expect.objectContaining({ username: 'noah' }) })]);
    const conversation = await mia.client.post('/conversations/direct', { user_id: noah.id, temporary: false });
    expect(conversation.body).toMatchObject({ type: 'direct', is_friend: true, is_temporary: false, direct_user: { id: noah.id } });

    expect((await noah.client.delete(`/friends/${mia.id}`)).status).toBe(200);
    await miaSocket.next('friendship.deleted');
    expect((await mia.client.get('/friends')).body).toEqual([]);
    miaSocket.close();
    noahSocket.close();
  });

  it('ignores requests silently and finds people by name', async () => {
    const [olga, pete] = await Promise.all([person('olga'), person('pete')]);
    const sent = await olga.client.post('/friends/requests', { receiver_id: pete.id });
    expect((await pete.client.post('/friends/requests/ignore-all')).body).toEqual({ ignored: 1 });
    expect((await pete.client.get('/friends/requests/incoming')).body).toEqual([]);
    expect((await olga.client.get('/friends/requests/outgoing')).body[0]).toMatchObject({ id: sent.body.id, status: 'pending' });

    const found = await olga.client.get('/users/search?q=pet');
    expect(found.body.map((u: { username: string }) => u.username)).toContain('pete');
    expect((await olga.client.get('/users/search?q=p')).body).toEqual([]);
    expect((await olga.client.get(`/users/search?q=${encodeURIComponent("%' OR 1=1 --")}`)).body).toEqual([]);
  });
});

describe('groups', () => {
  it('creates a group with friends and lets others join by request or directly', async () => {
    const [quinn, rosa, sam] = await Promise.all([person('quinn'), person('rosa'), person('sam')]);
    server.hooks.makeFriends(quinn.id, rosa.id);
    const [rosaSocket, quinnSocket, samSocket] = await Promise.all([rosa.client.socket(), quinn.client.socket(), sam.client.socket()]);

    expect((await quinn.client.post('/conversations/groups', { title: '私房群', member_ids: [sam.id] })).body.code).toBe('not_friends');
    const created = await quinn.client.post('/conversations/groups', { title: '  动画工作室 ', member_ids: [rosa.id] });
    expect(created.body).toMatchObject({ type: 'group', title: '动画工作室', member_count: 2, my_role: 'owner', join_mode: 'approval' });
    const groupId = created.body.id;
    expect((await rosaSocket.next('group.member.invited')).data).toMatchObject({ conversation_id: groupId, user_ids: [rosa.id] });

    const found = await sam.client.get(`/conversations/groups/search?q=${encodeURIComponent('动画')}`);
    expect(found.body).toEqual([expect.objectContaining({ id: groupId, joined: false, join_mode: 'approval' })]);
    expect((await sam.client.post(`/conversations/${groupId}/join`)).body.code).toBe('join_approval_required');
    const request = await sam.client.post(`/conversations/${groupId}/join-requests`, { message: '想学动画' });
    expect(request.status).toBe(201);
    expect((await quinnSocket.next('group.join_request.created')).data).toMatchObject({ conversation_id: groupId, requester_id: sam.id });
    expect((await quinn.client.get('/conversations')).body.find((c: { id: number }) => c.id === groupId).pending_join_request_count).toBe(1);
    expect((await rosa.client.post(`/conversations/join-requests/${request.body.id}/accept`)).status).toBe(404);
    expect((await quinn.client.post(`/conversations/join-requests/${request.body.id}/accept`)).body.status).toBe('accepted');
    await samSocket.next('group.join_request.accepted');
    await rosaSocket.next('group.member.joined', (d) => d.user_id === sam.id);

    const page = await sam.client.get(`/conversations/${groupId}/members?limit=2&offset=0`);
    expect(page.headers.get('x-total-count')).toBe('3');
    expect(page.body).toMatchObject({ total: 3, limit: 2, offset: 0, has_more: true });
    expect(page.body.items.map((m: { role: string }) => m.role)).toEqual(['owner', 'member']);
    const full = await sam.client.get(`/conversations/${groupId}/members`);
    expect(full.body.map((m: { user_id: number }) => m.user_id)).toEqual([quinn.id, rosa.id, sam.id]);

    await quinn.client.patch(`/conversations/${groupId}/settings`, { join_mode: 'open' });
    const tess = await person('tess');
    expect((await tess.client.post(`/conversations/${groupId}/join`)).body).toMatchObject({ id: groupId, member_count: 4, my_role: 'member' });
    expect((await tess.client.delete(`/conversations/${groupId}/members/me`)).status).toBe(200);
    expect((await quinn.client.delete(`/conversations/${groupId}/members/me`)).body.code).toBe('owner_cannot_leave');
    [rosaSocket, quinnSocket, samSocket].forEach((s) => s.close());
  });

  it('enforces member roles on group actions', async () => {
    const [owner, admin, member] = await Promise.all([person('uma'), person('vic'), person('wes')]);
    server.hooks.makeFriends(owner.id, admin.id);
    server.hooks.makeFriends(owner.id, member.id);
    const groupId = (await owner.client.post('/conversations/groups', { title: '规则群', member_ids: [admin.id, member.id] })).body.id;
    await owner.client.patch(`/conversations/${groupId}/members/${admin.id}/role`, { role: 'admin' });

    expect((await member.client.patch(`/conversations/${groupId}/members/${admin.id}/mute`, { muted: true })).status).toBe(403);
    expect((await admin.client.patch(`/conversations/${groupId}/members/${owner.id}/mute`, { muted: true })).status).toBe(403);
    const muted = await admin.client.patch(`/conversations/${groupId}/members/${member.id}/mute`, { muted: true, muted_until: null });
    expect(muted.body).toMatchObject({ muted: true, muted_until: null });
    const refused = await member.client.post(`/conversations/${groupId}/messages`, { content: 'hi' });
    expect(refused.status).toBe(403);
    expect(refused.body.detail).toMatch(/muted members/);

    await owner.client.patch(`/conversations/${groupId}/settings`, { all_muted: true });
    await admin.client.patch(`/conversations/${groupId}/members/${member.id}/mute`, { muted: false });
    expect((await member.client.post(`/conversations/${groupId}/messages`, { content: 'hi' })).body.detail).toMatch(/group is muted/);
    expect((await admin.client.post(`/conversations/${groupId}/messages`, { content: '管理员可以说话' })).status).toBe(200);
  });
});

describe('temporary conversations and invites', () => {
  it('opens a temporary chat between group members who are not friends, and honours close and block', async () => {
    const [host, guest, stranger] = await Promise.all([person('xena'), person('yuri'), person('zack')]);
    server.hooks.makeFriends(host.id, guest.id);
    server.hooks.makeFriends(host.id, stranger.id);
    await host.client.post('/conversations/groups', { title: '临时会话测试', member_ids: [guest.id, stranger.id] });

    expect((await stranger.client.post('/conversations/direct', { user_id: guest.id, temporary: false })).body.code).toBe('not_friends');
    const temporary = await stranger.client.post('/conversations/direct', { user_id: guest.id, temporary: true });
    expect(temporary.body).toMatchObject({ is_temporary: true, is_friend: false });
    const id = temporary.body.id;
    await stranger.client.post(`/conversations/${id}/messages`, { content: '你好，想请教一下' });
    expect((await guest.client.get('/conversations')).body.some((c: { id: number }) => c.id === id)).toBe(true);

    const guestSocket = await guest.client.socket();
    expect((await guest.client.post(`/conversations/${id}/temporary/block`)).status).toBe(200);
    await guestSocket.next('conversation.temporary.blocked', (d) => d.conversation_id === id);
    expect((await guest.client.get('/conversations')).body.some((c: { id: number }) => c.id === id)).toBe(false);
    expect((await stranger.client.post(`/conversations/${id}/messages`, { content: '在吗' })).body.code).toBe('temporary_blocked');
    const blocks = await guest.client.get('/friends/temporary-blocks');
    expect(blocks.body).toEqual([expect.objectContaining({ blocked_user_id: stranger.id })]);
    await guest.client.delete(`/friends/temporary-blocks/${blocks.body[0].id}`);
    expect((await stranger.client.post(`/conversations/${id}/messages`, { content: '在吗' })).status).toBe(200);
    guestSocket.close();
  });

  it('joins a group and makes friends through invite links', async () => {
    const [owner, visitor] = await Promise.all([person('abby'), person('ben')]);
    const groupId = (await owner.client.post('/conversations/groups', { title: '邀请制', member_ids: [] })).body.id;
    await owner.client.patch(`/conversations/${groupId}/settings`, { join_mode: 'invite_only' });
    expect((await visitor.client.post(`/conversations/${groupId}/join`)).body.code).toBe('invite_only');

    const link = await owner.client.post(`/invites/group/${groupId}`);
    expect(link.body.url).toBe(`${server.url}/?invite=${link.body.token}`);
    expect((await visitor.client.get(`/invites/${link.body.token}`)).body).toMatchObject({ target_type: 'group', already_joined: false, group: { id: groupId } });
    expect((await visitor.client.post(`/invites/${link.body.token}/accept`)).body).toEqual({ status: 'joined', conversation_id: groupId });

    expect((await visitor.client.post(`/invites/user/${owner.id}`)).status).toBe(403);
    const userLink = await owner.client.post(`/invites/user/${owner.id}`);
    const accepted = await visitor.client.post(`/invites/${userLink.body.token}/accept`);
    expect(accepted.body).toMatchObject({ status: 'friends', conversation_id: expect.any(Number) });
    expect((await visitor.client.get(`/invites/${userLink.body.token}`)).body.already_friends).toBe(true);
    expect((await visitor.client.get('/invites/not-a-real-token')).status).toBe(404);
  });
});
