import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startDevServer, type DevServer } from '../src/server';
import { TestClient } from './client';

let server: DevServer;
let alice: TestClient;
let bob: TestClient;
let carol: TestClient;
let direct: number;

beforeAll(async () => {
  server = await startDevServer({ seedDemo: true });
  const anon = new TestClient(server);
  [alice, bob, carol] = await Promise.all(['alice', 'bob', 'carol'].map((name) => anon.login(name, server.demoPassword)));
  direct = server.demo!.directId;
});
afterAll(() => server.close());

describe('pokes', () => {
  it('offers the poke actions', async () => {
    const answer = await alice.get('/users/poke-options');
    expect(answer.status).toBe(200);
    expect(answer.body).toMatchObject({ default_action: '戳', suffix_max_length: 16 });
    expect(answer.body.actions).toContain('拍');
  });

  it('posts a poke notice with the poked user\'s own action and tells every member', async () => {
    const bobId = server.demo!.users.bob;
    server.db.prepare("UPDATE users SET poke_action = '拍', poke_suffix = '的小脑袋' WHERE id = ?").run(bobId);
    const [bobSocket, aliceSocket] = await Promise.all([bob.socket(), alice.socket()]);
    const answer = await alice.post(`/conversations/${direct}/members/${bobId}/poke`);
    expect(answer.status).toBe(200);
    expect(answer.body).toMatchObject({
      type: 'system',
      content: 'Alice 爱丽丝 拍了拍 Bob 小博 的小脑袋',
      metadata: { system_event: 'conversation.member.poked', actor_id: server.demo!.users.alice, user_id: bobId, action: '拍', suffix: '的小脑袋' },
    });
    for (const socket of [bobSocket, aliceSocket]) {
      const poked = await socket.next('conversation.member.poked');
      expect(poked.data).toMatchObject({ conversation_id: direct, user_id: bobId, actor_name: 'Alice 爱丽丝', user_name: 'Bob 小博' });
      await socket.next('message.created', (data) => data.id === answer.body.id);
    }
    bobSocket.close();
    aliceSocket.close();
  });

  it.each([
    ['oneself', () => alice, () => server.demo!.users.alice, undefined, 400, 'cannot_poke_self'],
    ['someone outside the conversation', () => alice, () => server.demo!.users.dave, undefined, 404, 'member_not_found'],
    ['with an unknown action', () => alice, () => server.demo!.users.bob, '踢', 422, 'invalid_poke_action'],
    ['from outside the conversation', () => carol, () => server.demo!.users.bob, undefined, 404, undefined],
  ])('refuses a poke of %s', async (_, who, target, action, status, code) => {
    const answer = await who().post(`/conversations/${direct}/members/${target()}/poke`, action ? { action } : {});
    expect(answer.status).toBe(status);
    if (code) expect(answer.body.detail?.code ?? answer.body.code).toBe(code);
  });

  it('limits pokes per minute', async () => {
    const statuses: number[] = [];
    for (let i = 0; i < 11; i += 1) statuses.push((await bob.post(`/conversations/${direct}/members/${server.demo!.users.alice}/poke`, { action: '戳' })).status);
    expect(statuses).toEqual([...Array(10).fill(200), 429]);
  });
});
