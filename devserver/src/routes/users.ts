// Users: profiles, the own profile and presence, online lists and search.
import type { App } from '../app';
import { nowIso } from '../db';
import { invalidField, notFound } from '../http/errors';
import { intParam, type Router } from '../http/router';
import { asBody, optionalBool, queryInt } from '../http/validate';
import { announcePresence } from '../realtime/presence';
import { getUser, ownUserRecord, PROFILE_FIELDS, userRecord, type UserRow } from '../records/users';
import { assetPath } from './uploads';

const PRESENCE = ['online', 'creating', 'busy', 'dnd', 'away', 'custom'] as const;

function textField(body: Record<string, unknown>, field: string, max: number): string | null | undefined {
  const raw = body[field];
  if (raw === undefined) return undefined;
  if (raw === null) return null;
  if (typeof raw !== 'string') throw invalidField(field, 'Input should be a valid string');
  const value = raw.trim();
  if (value.length > max) throw invalidField(field, `String should have at most ${max} characters`);
  return value === '' ? null : value;
}

function interests(raw: unknown): string[] | undefined {
  if (raw === undefined) return undefined;
  const list = typeof raw === 'string' ? raw.split(/[,，、]/) : Array.isArray(raw) ? raw : null;
  if (!list) throw invalidField('profile_interests', 'Input should be a list of strings');
  const tags = list.filter((t): t is string => typeof t === 'string').map((t) => t.trim()).filter(Boolean);
  if (tags.length > 12 || tags.some((t) => t.length > 20)) throw invalidField('profile_interests', '最多 12 个标签，每个不超过 20 字');
  return tags;
}

export function registerUserRoutes(router: Router, app: App): void {
  const { db } = app;

  router.get('/users/me', (ctx) => ownUserRecord(app, ctx.user));

  router.patch('/users/me', (ctx) => {
    const body = asBody(ctx.body);
    const user = ctx.user;
    const columns: Partial<Record<keyof UserRow, unknown>> = {};
    const nickname = textField(body, 'nickname', 50);
    if (nickname !== undefined) columns.nickname = nickname;
    const bio = textField(body, 'bio', 200);
    if (bio !== undefined) columns.bio = bio;
    if (body.avatar_url !== undefined) columns.avatar_url = assetPath(app, body.avatar_url, 'avatar_url');
    const shareTyping = optionalBool(body, 'share_typing');
    if (shareTyping !== undefined) columns.share_typing = shareTyping ? 1 : 0;
    const pokeAction = textField(body, 'poke_action', 8);
    if (pokeAction) columns.poke_action = pokeAction;
    const pokeSuffix = textField(body, 'poke_suffix', 16);
    if (pokeSuffix !== undefined) columns.poke_suffix = pokeSuffix ?? '';

    const profile = JSON.parse(user.profile || '{}') as Record<string, unknown>;
    for (const [field, max] of Object.entries(PROFILE_FIELDS)) {
      if (body[field] === undefined) continue;
      profile[field] = field === 'profile_cover_url' ? assetPath(app, body[field], field) : textField(body, field, max);
    }
    const color = profile.profile_accent_color;
    if (typeof color === 'string' && !/^#[0-9a-fA-F]{3,8}$/.test(color)) throw invalidField('profile_accent_color', '颜色格式不正确');
    const tags = interests(body.profile_interests);
    if (tags !== undefined) profile.profile_interests = tags;
    columns.profile = JSON.stringify(profile);

    const keys = Object.keys(columns);
    db.prepare(`UPDATE users SET ${keys.map((k) => `${k} = @${k}`).join(', ')} WHERE id = @id`).run({ ...columns, id: user.id });
    return ownUserRecord(app, getUser(db, user.id)!);
  });

  router.patch('/users/me/presence', (ctx) => {
    const body = asBody(ctx.body);
    const status = body.presence_status;
    if (typeof status !== 'string' || !(PRESENCE as readonly string[]).includes(status)) {
      throw invalidField('presence_status', `Input should be ${PRESENCE.join(', ')}`);
    }
    const text = textField(body, 'presence_text', 40) ?? null;
    if (status === 'custom' && !text) throw invalidField('presence_text', '自定义状态不能为空');
    db.prepare('UPDATE users SET presence_status = ?, presence_text = ?, presence_updated_at = ? WHERE id = ?').run(
      status,
      text,
      nowIso(),
      ctx.user.id,
    );
    announcePresence(app, ctx.user.id);
    return ownUserRecord(app, getUser(db, ctx.user.id)!);
  });

  router.get('/users/online-count', () => ({ online_count: app.hub.onlineCount() }));

  router.get('/users/online', () => {
    const users = app.hub
      .onlineUserIds()
      .map((id) => getUser(db, id))
      .filter((u): u is UserRow => u !== undefined)
      .map((u) => userRecord(app, u));
    return { online_count: users.length, users };
  });

  router.get('/users/search', (ctx) => {
    const q = (ctx.query.get('q') ?? '').trim();
    if (q.length < 2) return [];
    const limit = queryInt(ctx.query, 'limit', 20, 1, 50);
    const like = `%${q.replace(/[\\%_]/g, (c) => `\\${c}`)}%`;
    const rows = db
      .prepare(
        `SELECT * FROM users WHERE is_bot = 0 AND (username LIKE @like ESCAPE '\\' OR nickname LIKE @like ESCAPE '\\'
         OR email LIKE @like ESCAPE '\\' OR CAST(id AS TEXT) = @q) ORDER BY username = @q COLLATE NOCASE DESC, id LIMIT @limit`,
      )
      .all({ like, q, limit }) as UserRow[];
    return rows.map((u) => userRecord(app, u));
  });

  router.get('/users/:id', (ctx) => {
    const user = getUser(db, intParam(ctx, 'id'));
    if (!user) throw notFound('用户不存在', 'user_not_found');
    return userRecord(app, user);
  });

  router.get('/users/:id/online', (ctx) => {
    const user = getUser(db, intParam(ctx, 'id'));
    if (!user) throw notFound('用户不存在', 'user_not_found');
    const record = userRecord(app, user);
    return {
      user_id: user.id,
      online: record.online,
      presence_status: record.presence_status,
      presence_text: record.presence_text,
      presence_updated_at: record.presence_updated_at,
    };
  });
}
