import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { demoPicture } from '../src/media/demoMedia';
import { startDevServer, type DevServer } from '../src/server';
import { loadSettings } from '../src/settings';
import { TestClient } from './client';

let server: DevServer;
let alice: TestClient;
let bob: TestClient;

beforeAll(async () => {
  server = await startDevServer({ seedDemo: true });
  const anon = new TestClient(server);
  [alice, bob] = await Promise.all([anon.login('alice', server.demoPassword), anon.login('bob', server.demoPassword)]);
});
afterAll(() => server.close());

describe('own profile and presence', () => {
  it('saves profile fields and accepts only pictures uploaded here', async () => {
    const avatar = await alice.upload('/uploads/avatar', demoPicture(), 'me.png');
    const saved = await alice.patch('/users/me', {
      nickname: '  新昵称 ',
      bio: '做游戏',
      avatar_url: avatar.body.url,
      profile_title: '平台跳跃爱好者',
      profile_interests: ['像素画', '音乐'],
      profile_accent_color: '#3b6fe0',
      share_typing: false,
      email: 'changed@example.com',
    });
    expect(saved.status).toBe(200);
    expect(saved.body).toMatchObject({
      nickname: '新昵称', bio: '做游戏', avatar_url: avatar.body.url, profile_title: '平台跳跃爱好者',
      profile_interests: ['像素画', '音乐'], share_typing: false, email: 'alice@example.com',
    });
    expect((await bob.get(`/users/${saved.body.id}`)).body.nickname).toBe('新昵称');

    for (const body of [{ avatar_url: 'https://tracker.example/pixel.png' }, { avatar_url: '/uploads/avatars/2020-01/../../x.png' }, { nickname: 'x'.repeat(51) }, { profile_accent_color: 'red;}' }]) {
      expect((await alice.patch('/users/me', body)).status, JSON.stringify(body)).toBe(422);
    }
  });

  it('sets presence, announces it to others and counts who is online', async () => {
    const bobSocket = await bob.socket();
    const aliceSocket = await alice.socket();
    expect((await alice.patch('/users/me/presence', { presence_status: 'custom', presence_text: ' ' })).status).toBe(422);
    const set = await alice.patch('/users/me/presence', { presence_status: 'custom', presence_text: '在画背景' });
    expect(set.body).toMatchObject({ presence_status: 'custom', presence_text: '在画背景' });
    const event = await bobSocket.next('presence.updated', (d) => d.presence_status === 'custom');
    expect(event.data).toMatchObject({ user_id: set.body.id, online: true, presence_text: '在画背景', online_count: 2 });

    expect((await bob.get('/users/online-count')).body).toEqual({ online_count: 2 });
    const online = await bob.get('/users/online');
    expect(online.body.users.map((u: { username: string }) => u.username).sort()).toEqual(['alice', 'bob']);
    expect((await bob.get(`/users/${set.body.id}/online`)).body).toMatchObject({ online: true, presence_status: 'custom' });
    aliceSocket.close();
    await bobSocket.next('presence.updated', (d) => d.user_id === set.body.id && d.online === false);
    expect((await bob.get(`/users/${set.body.id}/online`)).body).toMatchObject({ online: false, presence_status: 'offline' });
    bobSocket.close();
  });
});

describe('settings', () => {
  it('takes a setting from the environment, then .env, then .env.example', () => {
    const root = mkdtempSync(path.join(os.tmpdir(), 'wexachat-settings-'));
    try {
      writeFileSync(path.join(root, '.env.example'), 'WX_A=example\nWX_B=example\nWX_C=example\n# WX_D=commented\n');
      writeFileSync(path.join(root, '.env'), 'WX_B="local"\nWX_C=local\n');
      process.env.WX_C = 'environment';
      const setting = loadSettings(root);
      expect([setting('WX_A'), setting('WX_B'), setting('WX_C'), setting('WX_D', 'fallback')]).toEqual(['example', 'local', 'environment', 'fallback']);
    } finally {
      delete process.env.WX_C;
      rmSync(root, { recursive: true, force: true });
    }
  });
});
