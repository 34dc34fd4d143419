import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startDevServer, type DevServer } from '../src/server';
import { requestProof, signingHeaders } from '../src/signing';
import { TestClient } from './client';

let server: DevServer;
let anon: TestClient;

beforeAll(async () => {
  server = await startDevServer({ seedDemo: true });
  anon = new TestClient(server);
});
afterAll(() => server.close());

describe('registration and sign-in', () => {
  it('registers, signs in by name or e-mail, and signs out', async () => {
    const reg = await anon.post('/auth/register', { username: '  maker_01  ', nickname: '创作者', password: 'secret1', email: 'maker@example.com' });
    expect(reg.status).toBe(200);
    expect(reg.body.user).toMatchObject({ username: 'maker_01', nickname: '创作者' });
    expect(reg.body.user).not.toHaveProperty('password_hash');

    for (const login of ['maker_01', 'MAKER@example.com']) {
      const signedIn = await anon.login(login, 'secret1');
      expect((await signedIn.get('/auth/me')).body.username).toBe('maker_01');
    }
    const client = anon.as(reg.body.access_token);
    expect((await client.post('/auth/logout')).status).toBe(200);
    const after = await client.get('/auth/me');
    expect(after.status).toBe(401);
    expect(after.body.detail).toBeTruthy();
  });

  it.each([
    ['a name outside the pattern', { username: 'bad name!', password: 'secret1' }, 422, /pattern/],
    ['a two-letter name', { username: 'ab', password: 'secret1' }, 422, /3 到 50/],
    ['a short password', { username: 'okname', password: '12345' }, 422, /6 位/],
    ['a taken name (any case)', { username: 'ALICE', password: 'secret1' }, 409, /已被占用/],
  ])('refuses registration with %s', async (_, body, status, message) => {
    const answer = await anon.post('/auth/register', body);
    expect(answer.status).toBe(status);
    expect(JSON.stringify(answer.body.detail)).toMatch(message);
  });

  it('refuses a wrong password with one message for every case', async () => {
    for (const [name, password] of [['alice', 'wrong-password'], ['nobody-here', 'whatever']]) {
      const answer = await anon.post('/auth/login', { username_or_email: name, password });
      expect(answer.status).toBe(401);
      expect(answer.body.detail).toBe('用户名或密码错误');
    }
  });

  it('keeps only hashes of passwords and tokens', async () => {
    const alice = await anon.login('alice', server.demoPassword);
    const row = server.db.prepare("SELECT password_hash FROM users WHERE username = 'alice'").get() as { password_hash: string };
    expect(row.password_hash).toMatch(/^scrypt\$/);
    expect(row.password_hash).not.toContain(server.demoPassword);
    const tokens = server.db.prepare('SELECT token_hash FROM sessions').all() as { token_hash: string }[];
    expect(tokens.some((t) => t.token_hash === alice.token)).toBe(false);
    expect(tokens.every((t) => /^[0-9a-f]{64}$/.test(t.token_hash))).toBe(true);
  });
});

describe('request signing', () => {
  const path = '/releases';
  const send = (headers: Record<string, string>) =>
    fetch(`${server.url}/api/v1${path}`, { headers }).then(async (r) => ({ status: r.status, body: await r.json() }));

  it('accepts a signed request and refuses unsigned, forged, stale and replayed ones', async () => {
    const good = signingHeaders('GET', path, server.clientKey);
    expect((await send(good)).status).toBe(200);

    const stale = Date.now() - 10 * 60_000;
    const cases: [string, Record<string, string>, number][] = [
      ['unsigned', {}, 401],
      ['signed with another key', signingHeaders('GET', path, 'not-the-key'), 403],
      ['signed for another path', signingHeaders('GET', '/releases/latest', server.clientKey), 403],
      ['signed for another method', signingHeaders('POST', path, server.clientKey), 403],
      ['stale', signingHeaders('GET', path, server.clientKey, stale), 401],
      ['replayed', good, 403],
    ];
    for (const [label, headers, status] of cases) {
      const answer = await send(headers);
      expect(answer.status, label).toBe(status);
      expect(typeof answer.body.detail, label).toBe('string');
    }
  });

  it('signs the path without its query', async () => {
    const timestamp = String(Date.now());
    const nonce = '0123456789abcdef';
    const answer = await fetch(`${server.url}/api/v1/auth/account-lookup?username=alice`, {
      headers: {
        'X-Wexa-Client': 'wexachat-web/0.2.0',
        'X-Wexa-Timestamp': timestamp,
        'X-Wexa-Nonce': nonce,
        'X-Wexa-Proof': requestProof('GET', '/auth/account-lookup', timestamp, nonce, server.clientKey),
      },
    });
    expect(await answer.json()).toEqual({ exists: true, ccw_bound: true });
  });

  it('answers unknown endpoints with 404 and no machine code', async () => {
    const alice = await anon.login('alice', server.demoPassword);
    const answer = await alice.get('/polls/1');
    expect(answer.status).toBe(404);
    expect(answer.body).toEqual({ detail: 'Not Found' });
  });
});

describe('cross-origin pages', () => {
  const preflight = (origin: string) =>
    fetch(`${server.url}/api/v1/auth/login`, {
      method: 'OPTIONS',
      headers: { Origin: origin, 'Access-Control-Request-Method': 'POST', 'Access-Control-Request-Headers': 'x-wexa-proof' },
    });

  it.each(['wexachat://app', 'http://localhost:5173', 'http://127.0.0.1:4000', 'https://localhost'])('admits %s', async (origin) => {
    const answer = await preflight(origin);
    expect(answer.status).toBe(204);
    expect(answer.headers.get('access-control-allow-origin')).toBe(origin);
    expect(answer.headers.get('access-control-allow-headers')).toMatch(/X-Wexa-Proof/);
    expect(answer.headers.get('access-control-expose-headers')).toBe('X-Total-Count');
  });

  it.each(['https://evil.example', 'http://localhost.evil.example', 'null'])('refuses %s', async (origin) => {
    const answer = await preflight(origin);
    expect(answer.status).toBe(403);
    expect(answer.headers.get('access-control-allow-origin')).toBeNull();
  });
});

describe('suspension', () => {
  it('refuses sign-in and requests with account_suspended, closes sockets and still allows an appeal', async () => {
    const { user, token } = await server.hooks.createUser({ username: 'rulebreaker' });
    const socket = await anon.as(token).socket();
    server.hooks.suspendUser(user.id, { reason: '刷屏广告', bannedUntil: null });
    expect((await socket.next('account.suspended')).data).toMatchObject({ code: 'account_suspended', reason: '刷屏广告', permanent: true });
    expect(await socket.closed()).toBe(1008);

    const login = await anon.post('/auth/login', { username_or_email: 'rulebreaker', password: server.demoPassword });
    expect(login.status).toBe(403);
    expect(login.body.detail).toMatchObject({ code: 'account_suspended', reason: '刷屏广告', banned_until: null, permanent: true });
    expect((await anon.as(token).get('/auth/me')).body.detail.code).toBe('account_suspended');

    const appeal = anon.as(login.body.detail.appeal_token);
    const standing = await appeal.get('/moderation/me');
    expect(standing.body.ban).toMatchObject({ permanent: true, reason: '刷屏广告' });
    const violation = standing.body.violations[0];
    expect((await appeal.post(`/moderation/violations/${violation.id}/appeal`, { text: '短' })).status).toBe(422);
    const appealed = await appeal.post(`/moderation/violations/${violation.id}/appeal`, { text: '我没有发广告，请复核' });
    expect(appealed.body).toMatchObject({ appeal_status: 'pending', can_appeal: false });
    // The appeal token opens nothing else.
    expect((await appeal.get('/conversations')).status).toBe(401);
  });
});

describe('password recovery through a CCW comment', () => {
  it('answers 404 until the code is seen in the comment area, then resets the password', async () => {
    const lookup = await anon.get('/auth/account-lookup?username=alice');
    expect(lookup.body).toEqual({ exists: true, ccw_bound: true });
    expect((await anon.get('/auth/account-lookup?username=nobody')).body).toEqual({ exists: false, ccw_bound: false });

    const oldSession = await anon.login('alice', server.demoPassword);
    const challenge = await anon.post('/auth/password-reset/ccw/challenge', { username: 'alice' });
    expect(challenge.body).toMatchObject({ expires_in: 600, comment_url: expect.stringMatching(/^https:/) });
    const confirm = { username: 'alice', code: challenge.body.code, new_password: 'brand-new-1' };
    const early = await anon.post('/auth/password-reset/ccw/confirm', confirm);
    expect(early.status).toBe(404);
    expect((await anon.post('/auth/password-reset/ccw/confirm', { ...confirm, code: 'WXWRONG1' })).status).toBe(400);

    expect(server.hooks.markCcwCommentPosted(challenge.body.code)).toBe(true);
    expect((await anon.post('/auth/password-reset/ccw/confirm', confirm)).status).toBe(200);
    expect((await oldSession.get('/auth/me')).status).toBe(401);
    const renewed = await anon.login('alice', 'brand-new-1');

    // The signed-in change path works the same way and keeps the current session.
    const change = await renewed.post('/auth/password/change/challenge');
    expect((await renewed.post('/auth/password/change/confirm', { code: change.body.code, new_password: server.demoPassword })).status).toBe(404);
    expect(server.hooks.markCcwCommentPosted('alice')).toBe(true);
    expect((await renewed.post('/auth/password/change/confirm', { code: change.body.code, new_password: server.demoPassword })).status).toBe(200);
    expect((await renewed.get('/auth/me')).status).toBe(200);
    await anon.login('alice', server.demoPassword);
  });

  it('refuses the quick reset for an account without CCW binding', async () => {
    const answer = await anon.post('/auth/password-reset/ccw/challenge', { username: 'bob' });
    expect(answer.status).toBe(400);
    expect(answer.body.code).toBe('ccw_not_bound');
  });
});
