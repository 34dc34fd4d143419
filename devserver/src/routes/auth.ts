// Sign-in, registration, sessions and the two password-recovery paths.
import type { App } from '../app';
import { nowIso } from '../db';
import {
  decoy,
  hashPassword,
  issueToken,
  revokeAllTokens,
  revokeToken,
  tokenHash,
  tokenUser,
  verificationCode,
  verifyPassword,
} from '../auth/credentials';
import { activeSuspension, suspendedError } from '../auth/suspension';
import { badRequest, conflict, invalidField, notFound, unauthorized } from '../http/errors';
import { Reply, type Ctx, type Router } from '../http/router';
import { asBody, optionalText, text } from '../http/validate';
import { findUserByLogin, getUser, ownUserRecord, type UserRow } from '../records/users';

const USERNAME_PATTERN = /^[A-Za-z0-9_.-]+$/;
const SESSION_COOKIE = 'wexa_session';
const CHALLENGE_TTL_S = 600;

function sessionCookie(token: string | null): string {
  const base = `${SESSION_COOKIE}=${token ?? ''}; HttpOnly; SameSite=Lax; Path=/api/v1/auth`;
  return token ? `${base}; Max-Age=${30 * 24 * 3600}` : `${base}; Max-Age=0`;
}

function sessionAnswer(app: App, user: UserRow, token: string): Reply {
  return new Reply(200, { access_token: token, token_type: 'bearer', user: ownUserRecord(app, user) }, {
    'Set-Cookie': sessionCookie(token),
  });
}

function bearerOf(ctx: Ctx): string | null {
  const match = /^Bearer\s+(\S+)$/i.exec(String(ctx.req.headers.authorization ?? '').trim());
  return match ? match[1] : null;
}

/** Creates an account; the shared path of registration, demo data and test hooks. */
export async function createAccount(
  app: App,
  fields: { username: string; password: string; nickname?: string | null; email?: string | null; ccw_student_oid?: string | null },
): Promise<UserRow> {
  if (findUserByLogin(app.db, fields.username)) throw conflict('用户名已被占用', 'username_taken');
  if (fields.email && findUserByLogin(app.db, fields.email)) throw conflict('邮箱已被使用', 'email_taken');
  const hash = await hashPassword(fields.password);
  const now = nowIso();
  const info = app.db
    .prepare(
      `INSERT INTO users (username, email, nickname, password_hash, ccw_student_oid, presence_updated_at, created_at)
       VALUES (?, ?, ?, ?, ?, ?, ?)`,
    )
    .run(fields.username, fields.email ?? null, fields.nickname ?? null, hash, fields.ccw_student_oid ?? null, now, now);
  return getUser(app.db, Number(info.lastInsertRowid))!;
}

function newPassword(body: Record<string, unknown>, field: string): string {
  const value = body[field];
  if (typeof value !== 'string' || value.length < 6) throw invalidField(field, '密码至少需要 6 位');
  if (value.length > 128) throw invalidField(field, '密码不能超过 128 位');
  return value;
}

function createChallenge(app: App, user: UserRow, purpose: 'reset' | 'change') {
  const code = verificationCode();
  app.db.prepare('DELETE FROM password_challenges WHERE user_id = ? AND purpose = ?').run(user.id, purpose);
  app.db
    .prepare('INSERT INTO password_challenges (user_id, purpose, code, expires_at, created_at) VALUES (?, ?, ?, ?, ?)')
    .run(user.id, purpose, code, new Date(Date.now() + CHALLENGE_TTL_S * 1000).toISOString(), nowIso());
  return { code, expires_in: CHALLENGE_TTL_S, comment_url: app.config.ccwCommentUrl };
}

/** Consumes a challenge whose code has been seen in the comment area; 404 while it has not. */
function takeChallenge(app: App, user: UserRow, purpose: 'reset' | 'change', code: string): void {
  const row = app.db
    .prepare('SELECT id, comment_posted, expires_at FROM password_challenges WHERE user_id = ? AND purpose = ? AND code = ?')
    .get(user.id, purpose, code.trim().toUpperCase()) as { id: number; comment_posted: number; expires_at: string } | undefined;
  if (!row || row.expires_at <= nowIso()) throw badRequest('验证码无效或已过期，请重新获取', 'invalid_code');
  if (row.comment_posted !== 1) throw notFound('暂未在评论区检测到验证码', 'comment_not_found');
  app.db.prepare('DELETE FROM password_challenges WHERE id = ?').run(row.id);
}

export function registerAuthRoutes(router: Router, app: App): void {
  const { db } = app;

  router.post('/auth/register', async (ctx) => {
    const body = asBody(ctx.body);
    const username = text(body, 'username', { max: 200 });
    if (!USERNAME_PATTERN.test(username)) throw invalidField('username', "String should match pattern '^[A-Za-z0-9_.-]+$'");
    if (username.length < 3 || username.length > 50) throw invalidField('username', '用户名长度需要在 3 到 50 个字符之间');
    const password = newPassword(body, 'password');
    const nickname = optionalText(body, 'nickname', 50);
    const email = optionalText(body, 'email', 200);
    if (email !== null && !/^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(email)) throw invalidField('email', '邮箱格式不正确');
    const user = await createAccount(app, { username, password, nickname, email });
    return sessionAnswer(app, user, issueToken(db, user.id, 'session'));
  }, { auth: 'none' });

  router.post('/auth/login', async (ctx) => {
    const body = asBody(ctx.body);
    const login = text(body, 'username_or_email', { max: 200 });
    const password = typeof body.password === 'string' ? body.password : '';
    const user = findUserByLogin(db, login);
    const valid = await verifyPassword(password, user?.password_hash ?? (await decoy()));
    if (!user || !valid || user.is_bot === 1) throw unauthorized('用户名或密码错误', 'invalid_credentials');
    const suspension = activeSuspension(db, user.id);
    if (suspension) throw suspendedError(db, user.id, suspension);
    const lifetime = body.remember_me === false ? 24 * 3600_000 : undefined;
    return sessionAnswer(app, user, issueToken(db, user.id, 'session', lifetime));
  }, { auth: 'none' });

  router.get('/auth/me', (ctx) => ownUserRecord(app, ctx.user));

  router.post('/auth/logout', (ctx) => {
    const token = bearerOf(ctx);
    if (token) revokeToken(db, token);
    return new Reply(200, { ok: true }, { 'Set-Cookie': sessionCookie(null) });
  });

  // Browser mode keeps the session in an http-only cookie instead of local storage.
  router.get('/auth/session', (ctx) => {
    const token = ctx.cookies[SESSION_COOKIE];
    const userId = token ? tokenUser(db, token, 'session') : null;
    const user = userId === null ? undefined : getUser(db, userId);
    if (!token || !user) throw unauthorized('没有有效的登录会话', 'not_authenticated');
    const suspension = activeSuspension(db, user.id);
    if (suspension) throw suspendedError(db, user.id, suspension);
    return { access_token: token, token_type: 'bearer', user: ownUserRecord(app, user) };
  }, { auth: 'none' });

  router.post('/auth/session/logout', (ctx) => {
    const token = ctx.cookies[SESSION_COOKIE];
    if (token) db.prepare('DELETE FROM sessions WHERE token_hash = ?').run(tokenHash(token));
    return new Reply(200, { ok: true }, { 'Set-Cookie': sessionCookie(null) });
  }, { auth: 'none' });

  router.get('/auth/account-lookup', (ctx) => {
    const username = (ctx.query.get('username') ?? '').trim();
    const user = username ? findUserByLogin(db, username) : undefined;
    return { exists: user !== undefined, ccw_bound: Boolean(user?.ccw_student_oid) };
  }, { auth: 'none' });

  router.post('/auth/password-reset-requests', async (ctx) => {
    const body = asBody(ctx.body);
    const user = findUserByLogin(db, text(body, 'username', { max: 200 }));
    const profileUrl = text(body, 'ccw_profile_url', { min: 8, max: 300 });
    if (!/^https:\/\/[^\s]+$/.test(profileUrl)) throw invalidField('ccw_profile_url', '请输入正确的 CCW 学生主页链接');
    const requested = newPassword(body, 'requested_password');
    const reason = text(body, 'reason', { min: 10, max: 1000 });
    if (!user) throw notFound('账号不存在', 'user_not_found');
    // The requested password is applied by an administrator later; only its hash is kept.
    const info = db
      .prepare('INSERT INTO password_reset_requests (user_id, ccw_profile_url, requested_password_hash, reason, created_at) VALUES (?, ?, ?, ?, ?)')
      .run(user.id, profileUrl, await hashPassword(requested), reason, nowIso());
    return { id: Number(info.lastInsertRowid), status: 'pending' };
  }, { auth: 'none' });

  const ccwUser = (username: string): UserRow => {
    const user = findUserByLogin(db, username);
    if (!user) throw notFound('账号不存在', 'user_not_found');
    if (!user.ccw_student_oid) throw badRequest('该账号没有绑定 CCW，无法使用验证码重置', 'ccw_not_bound');
    return user;
  };

  router.post('/auth/password-reset/ccw/challenge', (ctx) => {
    const body = asBody(ctx.body);
    return createChallenge(app, ccwUser(text(body, 'username', { max: 200 })), 'reset');
  }, { auth: 'none' });

  router.post('/auth/password-reset/ccw/confirm', async (ctx) => {
    const body = asBody(ctx.body);
    const user = ccwUser(text(body, 'username', { max: 200 }));
    const code = text(body, 'code', { max: 32 });
    const password = newPassword(body, 'new_password');
    takeChallenge(app, user, 'reset', code);
    db.prepare('UPDATE users SET password_hash = ? WHERE id = ?').run(await hashPassword(password), user.id);
    revokeAllTokens(db, user.id);
    return { ok: true };
  }, { auth: 'none' });

  router.post('/auth/password/change/challenge', (ctx) => {
    if (!ctx.user.ccw_student_oid) throw badRequest('修改密码需要先绑定 CCW 账号', 'ccw_not_bound');
    return createChallenge(app, ctx.user, 'change');
  });

  router.post('/auth/password/change/confirm', async (ctx) => {
    const body = asBody(ctx.body);
    const code = text(body, 'code', { max: 32 });
    const password = newPassword(body, 'new_password');
    takeChallenge(app, ctx.user, 'change', code);
    const hash = await hashPassword(password);
    const current = bearerOf(ctx);
    db.transaction(() => {
      db.prepare('UPDATE users SET password_hash = ? WHERE id = ?').run(hash, ctx.user.id);
      // Other devices sign in again with the new password; this one stays signed in.
      db.prepare('DELETE FROM sessions WHERE user_id = ? AND token_hash != ?').run(ctx.user.id, tokenHash(current ?? ''));
    })();
    return { ok: true };
  });
}

/** Test hook: a verification code (or every open code of a user name) has been posted in the CCW comment area. */
export function markCommentPosted(app: App, codeOrUsername: string): boolean {
  const byCode = app.db.prepare('UPDATE password_challenges SET comment_posted = 1 WHERE code = ?').run(codeOrUsername.trim().toUpperCase());
  if (byCode.changes > 0) return true;
  const user = findUserByLogin(app.db, codeOrUsername.trim());
  return user !== undefined && app.db.prepare('UPDATE password_challenges SET comment_posted = 1 WHERE user_id = ?').run(user.id).changes > 0;
}

