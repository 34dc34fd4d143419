import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startDevServer, type DevServer } from '../src/server';
import { TestClient, type TestSocket } from './client';

let server: DevServer;
let alice: TestClient;
let bob: TestClient;
let carol: TestClient;
let direct: number;
let group: number;

beforeAll(async () => {
  server = await startDevServer({ seedDemo: true });
  const anon = new TestClient(server);
  [alice, bob, carol] = await Promise.all(['alice', 'bob', 'carol'].map((name) => anon.login(name, server.demoPassword)));
  direct = server.demo!.directId;
  group = server.demo!.groupId;
});
afterAll(() => server.close());

async function sockets(...clients: TestClient[]): Promise<TestSocket[]> {
  return Promise.all(clients.map((c) => c.socket()));
}

describe('sending', () => {
  it('delivers message.created with the client nonce to every session of every member, once', async () => {
    const [bobSocket, bobSecond, aliceSocket, carolSocket] = await sockets(bob, bob, alice, carol);
    const sent = await alice.post(`/conversations/${direct}/messages`, { content: '今晚见  ', type: 'text', client_nonce: 'c-test-1' });
    expect(sent.status).toBe(200);
    expect(sent.body).toMatchObject({ content: '今晚见', client_nonce: 'c-test-1', sender_id: sent.body.sender.id, conversation_id: direct });

    for (const socket of [bobSocket, bobSecond, aliceSocket]) {
      const event = await socket.next('message.created', (d) => d.client_nonce === 'c-test-1');
      expect(event.data).toMatchObject({ id: sent.body.id, content: '今晚见', sender: { username: 'alice' } });
    }
    // A retry with the same nonce gets the stored message back and announces nothing new.
    const retry = await alice.post(`/conversations/${direct}/messages`, { content: '今晚见', client_nonce: 'c-test-1' });
    expect(retry.body.id).toBe(sent.body.id);
    await new Promise((r) => setTimeout(r, 100));
    expect(bobSocket.events.filter((e) => e.type === 'message.created')).toHaveLength(1);
    expect(carolSocket.events.some((e) => e.type === 'message.created')).toBe(false);
    [bobSocket, bobSecond, aliceSocket, carolSocket].forEach((s) => s.close());
  });

  it.each([
    ['an empty text', { content: '   ' }, 422],
    ['a text over 2000 characters', { content: 'x'.repeat(2001) }, 422],
    ['a picture that is not an upload of this server', { type: 'image', content: 'https://example.com/a.png' }, 422],
    ['an unknown type', { type: 'red_packet', content: 'hi' }, 422],
    ['metadata that is not an object', { content: 'hi', metadata: [1] }, 422],
  ])('refuses %s', async (_, body, status) => {
    const answer = await alice.post(`/conversations/${direct}/messages`, body);
    expect(answer.status).toBe(status);
    expect(answer.body.detail).toBeTruthy();
  });

  it('treats a conversation the user is not in as missing', async () => {
    expect((await carol.post(`/conversations/${direct}/messages`, { content: 'hi' })).status).toBe(404);
    expect((await carol.get(`/conversations/${direct}/messages`)).status).toBe(404);
  });

  it('builds replies from the quoted message and keeps mentions of members only', async () => {
    const original = await bob.post(`/conversations/${group}/messages`, { content: '谁来试玩？' });
    const reply = await carol.post(`/conversations/${group}/messages`, {
      content: '@Alice 我来',
      metadata: {
        quote: { message_id: original.body.id, sender_id: 999, sender_name: 'Bob', preview: '谁来试玩？', type: 'image', content: 'forged' },
        mentions: [{ user_id: server.demo!.users.alice, name: 'Alice' }, { user_id: 424242, name: 'ghost' }],
        red_packet: { amount: 100 },
      },
    });
    expect(reply.body.metadata.quote).toMatchObject({ message_id: original.body.id, sender_id: server.demo!.users.bob, type: 'text', content: '谁来试玩？' });
    expect(reply.body.metadata.mentions).toEqual([{ user_id: server.demo!.users.alice, name: 'Alice' }]);
    expect(reply.body.metadata).not.toHaveProperty('red_packet');
    const mentionAll = await carol.post(`/conversations/${group}/messages`, { content: '@全体成员', metadata: { mention_all: true } });
    expect(mentionAll.status).toBe(403);

    const aliceView = (await alice.get('/conversations')).body.find((c: { id: number }) => c.id === group);
    expect(aliceView).toMatchObject({ mention_pending: 'me', type: 'group', my_role: 'owner' });
    expect(aliceView.unread_count).toBeGreaterThan(0);
    expect(aliceView.last_message.id).toBe(reply.body.id);
  });
});

describe('recall, reactions and read marks', () => {
  it('sends recall and reaction events to the other member', async () => {
    const [bobSocket] = await sockets(bob);
    const sent = await alice.post(`/conversations/${direct}/messages`, { content: '发错了' });

    expect((await bob.post(`/conversations/${direct}/messages/${sent.body.id}/recall`)).status).toBe(403);
    const reacted = await bob.post(`/conversations/${direct}/messages/${sent.body.id}/reactions`, { emoji: '😂' });
    expect(reacted.body).toEqual([expect.objectContaining({ emoji: '😂', count: 1, reacted_by_me: true })]);
    const reactionEvent = await bobSocket.next('message.reaction.updated', (d) => d.message_id === sent.body.id);
    expect(reactionEvent.data.reactions[0].users.map((u: { username: string }) => u.username)).toEqual(['bob']);
    // Reacting again with the same emoji takes it back.
    expect((await bob.post(`/conversations/${direct}/messages/${sent.body.id}/reactions`, { emoji: '😂' })).body).toEqual([]);

    const recalled = await alice.post(`/conversations/${direct}/messages/${sent.body.id}/recall`);
    expect(recalled.body).toMatchObject({ id: sent.body.id, content: '', recalled_at: expect.any(String) });
    const recallEvent = await bobSocket.next('message.recalled', (d) => d.message_id === sent.body.id);
    expect(recallEvent.data).toMatchObject({ conversation_id: direct, recalled_at: recalled.body.recalled_at });
    const page = await bob.get(`/conversations/${direct}/messages?limit=5`);
    expect(page.body.find((m: { id: number }) => m.id === sent.body.id).content).toBe('');
    expect((await bob.post(`/conversations/${direct}/messages/${sent.body.id}/reactions`, { emoji: '👍' })).status).toBe(400);
    bobSocket.close();
  });

  it('counts unread messages and clears them with a read mark announced to the reader', async () => {
    const [bobSocket] = await sockets(bob);
    const unreadOf = async () => (await bob.get('/conversations')).body.find((c: { id: number }) => c.id === direct).unread_count;
    await bob.post(`/conversations/${direct}/read`, { last_read_message_id: null });
    expect(await unreadOf()).toBe(0);
    const first = await alice.post(`/conversations/${direct}/messages`, { content: '一' });
    const second = await alice.post(`/conversations/${direct}/messages`, { content: '二' });
    expect(await unreadOf()).toBe(2);

    const read = await bob.post(`/conversations/${direct}/read`, { last_read_message_id: first.body.id });
    expect(read.body).toMatchObject({ last_read_message_id: first.body.id, unread_count: 1 });
    expect((await bobSocket.next('conversation.read', (d) => d.last_read_message_id === first.body.id)).data.user_id).toBe(
      server.demo!.users.bob,
    );
    // A mark never moves back, and never past the newest message.
    expect((await bob.post(`/conversations/${direct}/read`, { last_read_message_id: 1 })).body.last_read_message_id).toBe(first.body.id);
    expect((await bob.post(`/conversations/${direct}/read`, { last_read_message_id: 10 ** 9 })).body.last_read_message_id).toBe(second.body.id);
    expect(await unreadOf()).toBe(0);
    bobSocket.close();
  });
});

describe('paging', () => {
  it('pages before, after and around ids and opens a context window around a message', async () => {
    const ids: number[] = [];
    for (let i = 0; i < 12; i++) ids.push((await carol.post(`/conversations/${server.demo!.openGroupId}/messages`, { content: `m${i}` })).body.id);
    const path = `/conversations/${server.demo!.openGroupId}/messages`;
    const newest = await carol.get(`${path}?limit=5`);
    expect(newest.body.map((m: { id: number }) => m.id)).toEqual(ids.slice(-5));
    const older = await carol.get(`${path}?limit=5&before_id=${ids[7]}`);
    expect(older.body.map((m: { id: number }) => m.id)).toEqual(ids.slice(2, 7));
    const newer = await carol.get(`${path}?limit=3&after_id=${ids[3]}`);
    expect(newer.body.map((m: { id: number }) => m.id)).toEqual(ids.slice(4, 7));
    const around = await carol.get(`${path}?limit=5&around_id=${ids[6]}`);
    expect(around.body.map((m: { id: number }) => m.id)).toEqual(ids.slice(4, 9));
    const context = await carol.get(`${path}/${ids[6]}/context?before=2&after=3`);
    expect(context.body.map((m: { id: number }) => m.id)).toEqual(ids.slice(4, 10));
    const forward = await carol.get(`${path}/${ids[6]}/context?before=0&after=50`);
    expect(forward.body.map((m: { id: number }) => m.id)).toEqual(ids.slice(6));
  });

  it('forwards selected messages as one bundle with snapshots', async () => {
    const a = await alice.post(`/conversations/${direct}/messages`, { content: '转发一' });
    const b = await alice.post(`/conversations/${direct}/messages`, { content: '转发二' });
    const bundle = await alice.post(`/conversations/${group}/forward-bundle`, {
      source_conversation_id: direct,
      message_ids: [b.body.id, a.body.id],
      note: ' 看看 ',
    });
    expect(bundle.body).toMatchObject({ type: 'forward_bundle', metadata: { count: 2, note: '看看', source_conversation_type: 'direct' } });
    expect(bundle.body.metadata.snapshots.map((s: { content: string }) => s.content)).toEqual(['转发一', '转发二']);
    expect((await carol.post(`/conversations/${group}/forward-bundle`, { source_conversation_id: direct, message_ids: [a.body.id] })).status).toBe(404);
  });
});

describe('the socket', () => {
  it('answers ping with pong and passes typing notices to the other members only', async () => {
    const [aliceSocket, bobSocket] = await sockets(alice, bob);
    aliceSocket.ws.send('ping');
    await aliceSocket.until(() => (aliceSocket.texts.includes('pong') ? true : undefined), 'pong');
    aliceSocket.ws.send(JSON.stringify({ type: 'typing', conversation_id: direct }));
    aliceSocket.ws.send('{not json');
    aliceSocket.ws.send(JSON.stringify({ type: 'typing', conversation_id: 999999 }));
    const typing = await bobSocket.next('conversation.typing');
    expect(typing.data).toMatchObject({ conversation_id: direct, user_id: server.demo!.users.alice, name: 'Alice 爱丽丝' });
    await new Promise((r) => setTimeout(r, 100));
    expect(aliceSocket.events.some((e) => e.type === 'conversation.typing')).toBe(false);
    expect(bobSocket.events.filter((e) => e.type === 'conversation.typing')).toHaveLength(1);
    aliceSocket.close();
    bobSocket.close();
  });

  it('closes a socket with an unknown token with 1008 and announces presence of real ones', async () => {
    const stranger = await alice.as('not-a-token').socket();
    expect(await stranger.closed()).toBe(1008);
    const [bobSocket] = await sockets(bob);
    await bobSocket.next('connection.ready');
    const carolSocket = await carol.socket();
    const online = await bobSocket.next('presence.updated', (d) => d.user_id === server.demo!.users.carol && d.online);
    expect(online.data.online_count).toBeGreaterThanOrEqual(2);
    carolSocket.close();
    await bobSocket.next('presence.updated', (d) => d.user_id === server.demo!.users.carol && !d.online);
    bobSocket.close();
  });
});

describe('sending limits', () => {
  it('refuses the send over the per-minute limit with a 429 the client recognises', async () => {
    const limited = await startDevServer({ seedDemo: true, sendRateLimitPerMinute: 3 });
    try {
      const dave = await new TestClient(limited).login('dave', limited.demoPassword);
      const path = `/conversations/${limited.demo!.groupId}/messages`;
      for (let i = 0; i < 3; i++) expect((await dave.post(path, { content: `${i}` })).status).toBe(200);
      const refused = await dave.post(path, { content: 'too many' });
      expect(refused.status).toBe(429);
      expect(refused.body.detail).toMatch(/per minute/);
    } finally {
      await limited.close();
    }
  });
});
