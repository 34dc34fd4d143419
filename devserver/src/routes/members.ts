// Members of a conversation: lists and search, inviting, roles, mutes, tags, removal and leaving.
import type { App } from '../app';
import { badRequest, forbidden, notFound } from '../http/errors';
import { intParam, Reply, type Ctx, type Router } from '../http/router';
import { asBody, idList, optionalBool, queryInt } from '../http/validate';
import { toMembers } from '../realtime/events';
import {
  getMember,
  memberRecord,
  membersOrdered,
  requireMember,
  roleOrder,
  type ConversationRow,
  type MemberRow,
} from '../records/conversations';
import { areFriends } from '../records/users';
import { addMembers, MAX_GROUP_MEMBERS } from './groups';

const MATCH = `(u.username LIKE @like ESCAPE '\\' OR u.nickname LIKE @like ESCAPE '\\' OR m.nickname LIKE @like ESCAPE '\\'
  OR u.email LIKE @like ESCAPE '\\' OR CAST(u.id AS TEXT) = @q)`;

function likePattern(q: string): string {
  return `%${q.replace(/[\\%_]/g, (c) => `\\${c}`)}%`;
}

/** The acting member and the target member of a group action. */
function groupTarget(app: App, ctx: Ctx): { conv: ConversationRow; actor: MemberRow; target: MemberRow } {
  const { conv, member } = requireMember(app.db, intParam(ctx, 'id'), ctx.user.id);
  if (conv.type !== 'group') throw badRequest('只有群聊可以管理成员', 'not_a_group');
  const target = getMember(app.db, conv.id, intParam(ctx, 'userId'));
  if (!target) throw notFound('该用户不在群里', 'member_not_found');
  return { conv, actor: member, target };
}

/** Owner over anyone but the owner; admins over plain members. */
function outranks(actor: MemberRow, target: MemberRow): boolean {
  return actor.user_id !== target.user_id &&
    ((actor.role === 'owner' && target.role !== 'owner') || (actor.role === 'admin' && target.role === 'member'));
}

export function registerMemberRoutes(router: Router, app: App): void {
  const { db } = app;

  router.get('/conversations/:id/members', (ctx) => {
    const { conv } = requireMember(db, intParam(ctx, 'id'), ctx.user.id);
    const paged = ['limit', 'offset', 'search'].some((key) => ctx.query.has(key));
    if (!paged) return membersOrdered(db, conv.id).map((m) => memberRecord(app, m, ctx.user.id));
    const limit = queryInt(ctx.query, 'limit', 20, 1, 200);
    const offset = queryInt(ctx.query, 'offset', 0, 0, MAX_GROUP_MEMBERS);
    const q = (ctx.query.get('search') ?? '').trim();
    const where = `m.conversation_id = @conv${q ? ` AND ${MATCH}` : ''}`;
    const params = { conv: conv.id, like: likePattern(q), q, limit, offset };
    const total = (db.prepare(`SELECT COUNT(*) AS n FROM members m JOIN users u ON u.id = m.user_id WHERE ${where}`).get(params) as { n: number }).n;
    const rows = db
      .prepare(`SELECT m.* FROM members m JOIN users u ON u.id = m.user_id WHERE ${where} ORDER BY ${roleOrder('m.')} LIMIT @limit OFFSET @offset`)
      .all(params) as MemberRow[];
    const items = rows.map((m) => memberRecord(app, m, ctx.user.id));
    return new Reply(200, { items, total, limit, offset, has_more: offset + items.length < total }, { 'X-Total-Count': String(total) });
  });

  router.get('/conversations/:id/members/search', (ctx) => {
    const { conv } = requireMember(db, intParam(ctx, 'id'), ctx.user.id);
    const q = (ctx.query.get('q') ?? '').trim();
    const limit = queryInt(ctx.query, 'limit', 8, 1, 50);
    const rows = db
      .prepare(`SELECT m.* FROM members m JOIN users u ON u.id = m.user_id WHERE m.conversation_id = @conv AND ${MATCH} LIMIT @limit`)
      .all({ conv: conv.id, like: likePattern(q), q, limit }) as MemberRow[];
    return rows.map((m) => memberRecord(app, m, ctx.user.id));
  });

  router.get('/conversations/:id/members/:userId', (ctx) => {
    const { conv } = requireMember(db, intParam(ctx, 'id'), ctx.user.id);
    const member = getMember(db, conv.id, intParam(ctx, 'userId'));
    if (!member) throw notFound('该用户不在会话中', 'member_not_found');
    return memberRecord(app, member, ctx.user.id);
  });

  router.post('/conversations/:id/members', (ctx) => {
    const { conv, member } = requireMember(db, intParam(ctx, 'id'), ctx.user.id);
    if (conv.type !== 'group') throw badRequest('只有群聊可以邀请成员', 'not_a_group');
    if (conv.join_mode === 'invite_only' && member.role === 'member') throw forbidden('只有群主和管理员可以邀请', 'not_group_manager');
    const ids = idList(asBody(ctx.body), 'user_ids', MAX_GROUP_MEMBERS);
    if (ids.some((id) => id !== ctx.user.id && !areFriends(db, ctx.user.id, id))) throw forbidden('只能邀请好友加入群聊', 'not_friends');
    const added = addMembers(app, conv, ids);
    if (added.length > 0) toMembers(app, conv.id, 'group.member.invited', { conversation_id: conv.id, user_ids: added, inviter_id: ctx.user.id });
    return added.map((id) => memberRecord(app, getMember(db, conv.id, id)!, ctx.user.id));
  });

  router.patch('/conversations/:id/members/:userId/role', (ctx) => {
    const { conv, actor, target } = groupTarget(app, ctx);
    if (actor.role !== 'owner' || target.role === 'owner') throw forbidden('只有群主可以设置管理员', 'not_group_owner');
    const role = asBody(ctx.body).role;
    if (role !== 'admin' && role !== 'member') throw badRequest("role 只能是 'admin' 或 'member'");
    db.prepare('UPDATE members SET role = ? WHERE id = ?').run(role, target.id);
    toMembers(app, conv.id, 'group.member.role_updated', { conversation_id: conv.id, user_id: target.user_id, role });
    return memberRecord(app, { ...target, role }, ctx.user.id);
  });

  router.patch('/conversations/:id/members/:userId/mute', (ctx) => {
    const { conv, actor, target } = groupTarget(app, ctx);
    if (!outranks(actor, target)) throw forbidden('你没有权限禁言该成员', 'not_group_manager');
    const body = asBody(ctx.body);
    const muted = optionalBool(body, 'muted') ?? true;
    const until = body.muted_until;
    let mutedUntil: string | null = null;
    if (muted && until !== undefined && until !== null) {
      const time = typeof until === 'string' ? Date.parse(until) : NaN;
      if (Number.isNaN(time)) throw badRequest('禁言结束时间无效', 'invalid_time');
      mutedUntil = new Date(time).toISOString();
    }
    db.prepare('UPDATE members SET muted = ?, muted_until = ? WHERE id = ?').run(muted ? 1 : 0, mutedUntil, target.id);
    toMembers(app, conv.id, 'group.member.mute_updated', { conversation_id: conv.id, user_id: target.user_id, muted, muted_until: mutedUntil });
    return memberRecord(app, { ...target, muted: muted ? 1 : 0, muted_until: mutedUntil }, ctx.user.id);
  });

  router.patch('/conversations/:id/members/:userId/title', (ctx) => {
    const { conv, actor, target } = groupTarget(app, ctx);
    if (actor.role !== 'owner') throw forbidden('只有群主可以设置群头衔', 'not_group_owner');
    const raw = asBody(ctx.body).title;
    if (raw !== null && raw !== undefined && typeof raw !== 'string') throw badRequest('群头衔必须是文字');
    const title = typeof raw === 'string' && raw.trim() ? raw.trim().slice(0, 12) : null;
    db.prepare('UPDATE members SET title = ? WHERE id = ?').run(title, target.id);
    toMembers(app, conv.id, 'group.member.title_updated', { conversation_id: conv.id, user_id: target.user_id, title });
    return memberRecord(app, { ...target, title }, ctx.user.id);
  });

  router.delete('/conversations/:id/members/me', (ctx) => {
    const { conv, member } = requireMember(db, intParam(ctx, 'id'), ctx.user.id);
    if (conv.type !== 'group') throw badRequest('私聊不能退出', 'not_a_group');
    if (member.role === 'owner') throw badRequest('群主不能退出群聊，请先解散群聊', 'owner_cannot_leave');
    db.prepare('DELETE FROM members WHERE id = ?').run(member.id);
    toMembers(app, conv.id, 'group.member.left', { conversation_id: conv.id, user_id: ctx.user.id }, [ctx.user.id]);
    return { ok: true };
  });

  router.delete('/conversations/:id/members/:userId', (ctx) => {
    const { conv, actor, target } = groupTarget(app, ctx);
    if (!outranks(actor, target)) throw forbidden('你没有权限移除该成员', 'not_group_manager');
    db.prepare('DELETE FROM members WHERE id = ?').run(target.id);
    toMembers(app, conv.id, 'group.member.removed', { conversation_id: conv.id, user_id: target.user_id }, [target.user_id]);
    return { ok: true };
  });
}
