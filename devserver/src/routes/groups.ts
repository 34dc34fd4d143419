// Groups: creation, search, joining directly or by request, the group profile and settings.
import type { App } from '../app';
import { nowIso } from '../db';
import { badRequest, conflict, forbidden, HttpError, notFound } from '../http/errors';
import { intParam, Reply, type Router } from '../http/router';
import { asBody, idList, oneOf, optionalBool, optionalText, text } from '../http/validate';
import { toMembers, toUsers } from '../realtime/events';
import {
  canManage,
  conversationFor,
  getConversation,
  getMember,
  requireMember,
  type ConversationRow,
} from '../records/conversations';
import { areFriends, userById } from '../records/users';
import { assetPath } from './uploads';

export const MAX_GROUP_MEMBERS = 500;
const CATEGORIES = ['', '同学', '同事', '亲友', '家校', '游戏', '二次元', '更多兴趣'];

interface JoinRequestRow {
  id: number;
  conversation_id: number;
  requester_id: number;
  status: string;
  message: string | null;
  answer: string | null;
  created_at: string;
  updated_at: string;
}

export function memberCount(app: App, conversationId: number): number {
  return (app.db.prepare('SELECT COUNT(*) AS n FROM members WHERE conversation_id = ?').get(conversationId) as { n: number }).n;
}

export function managerIds(app: App, conversationId: number): number[] {
  return (app.db
    .prepare("SELECT user_id FROM members WHERE conversation_id = ? AND role IN ('owner', 'admin')")
    .all(conversationId) as { user_id: number }[]).map((r) => r.user_id);
}

/** Adds users to a group (those already in it are skipped); refuses when the group would overflow. */
export function addMembers(app: App, conv: ConversationRow, userIds: number[]): number[] {
  const fresh = userIds.filter((id) => !getMember(app.db, conv.id, id));
  if (memberCount(app, conv.id) + fresh.length > MAX_GROUP_MEMBERS) {
    throw new HttpError(403, `群人数已达上限（${MAX_GROUP_MEMBERS} 人）`, 'group_full');
  }
  const now = nowIso();
  const insert = app.db.prepare("INSERT INTO members (conversation_id, user_id, role, joined_at) VALUES (?, ?, 'member', ?)");
  app.db.transaction(() => fresh.forEach((id) => insert.run(conv.id, id, now)))();
  return fresh;
}

function requireGroup(app: App, id: number): ConversationRow {
  const conv = getConversation(app.db, id);
  if (!conv || conv.type !== 'group') throw notFound('群聊不存在', 'group_not_found');
  return conv;
}

function searchResult(app: App, conv: ConversationRow, userId: number): Record<string, unknown> {
  const pending = app.db
    .prepare('SELECT status FROM join_requests WHERE conversation_id = ? AND requester_id = ? ORDER BY id DESC LIMIT 1')
    .get(conv.id, userId) as { status: string } | undefined;
  return {
    id: conv.id,
    title: conv.title,
    display_title: conv.title,
    avatar_url: conv.avatar_url,
    member_count: memberCount(app, conv.id),
    category: conv.category,
    description: conv.description,
    join_mode: conv.join_mode,
    join_question: conv.join_question,
    auto_approve: conv.auto_approve === 1,
    joined: getMember(app.db, conv.id, userId) !== undefined,
    join_request_status: pending?.status ?? null,
  };
}

function joinRequestRecord(app: App, row: JoinRequestRow): Record<string, unknown> {
  const conv = getConversation(app.db, row.conversation_id);
  return {
    ...row,
    requester: userById(app, row.requester_id),
    conversation_title: conv?.title ?? null,
    conversation_display_title: conv?.title ?? null,
    conversation_avatar_url: conv?.avatar_url ?? null,
  };
}

/** Joins a user to a group and tells its members. */
export function joinGroup(app: App, conv: ConversationRow, userId: number): void {
  if (addMembers(app, conv, [userId]).length > 0) {
    toMembers(app, conv.id, 'group.member.joined', { conversation_id: conv.id, user_id: userId, user: userById(app, userId) });
  }
}

export function registerGroupRoutes(router: Router, app: App): void {
  const { db } = app;

  router.post('/conversations/groups', (ctx) => {
    const body = asBody(ctx.body);
    const title = text(body, 'title', { max: 50 });
    const invited = idList(body, 'member_ids', MAX_GROUP_MEMBERS - 1).filter((id) => id !== ctx.user.id);
    const strangers = invited.filter((id) => !areFriends(db, ctx.user.id, id));
    if (strangers.length > 0) throw forbidden('只能邀请好友加入群聊', 'not_friends');
    const now = nowIso();
    const id = db.transaction(() => {
      const info = db
        .prepare("INSERT INTO conversations (type, title, created_by_id, join_mode, created_at, updated_at) VALUES ('group', ?, ?, 'approval', ?, ?)")
        .run(title, ctx.user.id, now, now);
      const convId = Number(info.lastInsertRowid);
      db.prepare("INSERT INTO members (conversation_id, user_id, role, joined_at) VALUES (?, ?, 'owner', ?)").run(convId, ctx.user.id, now);
      return convId;
    })();
    const conv = getConversation(db, id)!;
    const added = addMembers(app, conv, invited);
    if (added.length > 0) {
      toMembers(app, id, 'group.member.invited', { conversation_id: id, user_ids: added, inviter_id: ctx.user.id });
    }
    return conversationFor(app, id, ctx.user.id);
  });

  router.get('/conversations/groups/search', (ctx) => {
    const q = (ctx.query.get('q') ?? '').trim();
    if (!q) return [];
    const like = `%${q.replace(/[\\%_]/g, (c) => `\\${c}`)}%`;
    const rows = db
      .prepare(
        `SELECT * FROM conversations WHERE type = 'group' AND join_mode != 'invite_only'
         AND (title LIKE ? ESCAPE '\\' OR description LIKE ? ESCAPE '\\' OR CAST(id AS TEXT) = ?) ORDER BY id LIMIT 30`,
      )
      .all(like, like, q) as ConversationRow[];
    return rows.map((conv) => searchResult(app, conv, ctx.user.id));
  });

  router.get('/conversations/groups/recommended', (ctx) => {
    const rows = db
      .prepare("SELECT * FROM conversations WHERE type = 'group' AND join_mode != 'invite_only' ORDER BY updated_at DESC LIMIT 20")
      .all() as ConversationRow[];
    return rows.map((conv) => searchResult(app, conv, ctx.user.id));
  });

  router.post('/conversations/:id/join', (ctx) => {
    const conv = requireGroup(app, intParam(ctx, 'id'));
    if (!getMember(db, conv.id, ctx.user.id)) {
      if (conv.join_mode === 'invite_only') throw forbidden('该群聊仅可邀请加入', 'invite_only');
      if (conv.join_mode !== 'open' && conv.auto_approve !== 1) {
        throw forbidden('该群需要审核，请提交加群申请', 'join_approval_required');
      }
      joinGroup(app, conv, ctx.user.id);
    }
    return conversationFor(app, conv.id, ctx.user.id);
  });

  router.post('/conversations/:id/join-requests', (ctx) => {
    const conv = requireGroup(app, intParam(ctx, 'id'));
    const body = asBody(ctx.body);
    const message = optionalText(body, 'message', 200);
    const answer = optionalText(body, 'answer', 500);
    if (getMember(db, conv.id, ctx.user.id)) throw conflict('你已经在这个群里了', 'already_member');
    if (conv.join_mode === 'invite_only') throw forbidden('该群聊仅可邀请加入', 'invite_only');
    if (conv.join_mode === 'open' || conv.auto_approve === 1) {
      joinGroup(app, conv, ctx.user.id);
      return { status: 'joined', conversation_id: conv.id };
    }
    if (conv.join_mode === 'question' && !answer) throw badRequest('请回答加群问题', 'answer_required');
    if (db.prepare("SELECT 1 FROM join_requests WHERE conversation_id = ? AND requester_id = ? AND status = 'pending'").get(conv.id, ctx.user.id)) {
      throw conflict('已经提交过加群申请，请等待审核', 'join_request_pending');
    }
    const now = nowIso();
    const info = db
      .prepare('INSERT INTO join_requests (conversation_id, requester_id, message, answer, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)')
      .run(conv.id, ctx.user.id, message, answer, now, now);
    const record = joinRequestRecord(app, db.prepare('SELECT * FROM join_requests WHERE id = ?').get(Number(info.lastInsertRowid)) as JoinRequestRow);
    toUsers(app, [...managerIds(app, conv.id), ctx.user.id], 'group.join_request.created', record);
    return new Reply(201, { status: 'pending', ...record });
  });

  router.get('/conversations/join-requests/incoming', (ctx) => {
    const rows = db
      .prepare(
        `SELECT jr.* FROM join_requests jr JOIN members m ON m.conversation_id = jr.conversation_id
         WHERE m.user_id = ? AND m.role IN ('owner', 'admin') ORDER BY jr.created_at DESC, jr.id DESC LIMIT 200`,
      )
      .all(ctx.user.id) as JoinRequestRow[];
    return rows.map((row) => joinRequestRecord(app, row));
  });

  router.get('/conversations/join-requests/outgoing', (ctx) => {
    const rows = db
      .prepare('SELECT * FROM join_requests WHERE requester_id = ? ORDER BY created_at DESC, id DESC LIMIT 200')
      .all(ctx.user.id) as JoinRequestRow[];
    return rows.map((row) => joinRequestRecord(app, row));
  });

  for (const decision of ['accept', 'reject'] as const) {
    router.post(`/conversations/join-requests/:id/${decision}`, (ctx) => {
      const row = db.prepare('SELECT * FROM join_requests WHERE id = ?').get(intParam(ctx, 'id')) as JoinRequestRow | undefined;
      const reviewer = row ? getMember(db, row.conversation_id, ctx.user.id) : undefined;
      if (!row || !reviewer || reviewer.role === 'member') throw notFound('入群申请不存在', 'join_request_not_found');
      if (row.status !== 'pending') throw conflict('这条入群申请已经处理过了', 'join_request_handled');
      const conv = getConversation(db, row.conversation_id)!;
      if (decision === 'accept') joinGroup(app, conv, row.requester_id);
      const status = decision === 'accept' ? 'accepted' : 'rejected';
      db.prepare('UPDATE join_requests SET status = ?, updated_at = ? WHERE id = ?').run(status, nowIso(), row.id);
      const record = joinRequestRecord(app, { ...row, status });
      toUsers(app, [...managerIds(app, conv.id), row.requester_id], `group.join_request.${status}`, record);
      return record;
    });
  }

  router.patch('/conversations/:id/profile', (ctx) => {
    const { conv, member } = requireMember(db, intParam(ctx, 'id'), ctx.user.id);
    if (!canManage(conv, member)) throw forbidden('只有群主和管理员可以修改群资料', 'not_group_manager');
    const body = asBody(ctx.body);
    const next = { ...conv };
    if (body.title !== undefined) next.title = text(body, 'title', { max: 50 });
    if (body.description !== undefined) next.description = optionalText(body, 'description', 500);
    if (body.avatar_url !== undefined) next.avatar_url = assetPath(app, body.avatar_url, 'avatar_url');
    if (body.category !== undefined) {
      const category = optionalText(body, 'category', 20) ?? '';
      if (!CATEGORIES.includes(category)) throw badRequest('群分类无效', 'invalid_category');
      next.category = category || null;
    }
    db.prepare('UPDATE conversations SET title = @title, description = @description, avatar_url = @avatar_url, category = @category, updated_at = @now WHERE id = @id')
      .run({ ...next, now: nowIso() });
    const { title, description, avatar_url, category } = next;
    toMembers(app, conv.id, 'conversation.updated', { conversation_id: conv.id, title, description, avatar_url, category });
    return conversationFor(app, conv.id, ctx.user.id);
  });

  router.patch('/conversations/:id/settings', (ctx) => {
    const { conv, member } = requireMember(db, intParam(ctx, 'id'), ctx.user.id);
    if (!canManage(conv, member)) throw forbidden('只有群主和管理员可以修改群设置', 'not_group_manager');
    const body = asBody(ctx.body);
    const next = { ...conv };
    next.join_mode = oneOf(body, 'join_mode', ['open', 'approval', 'question', 'invite_only'] as const) ?? conv.join_mode;
    if (body.join_question !== undefined) next.join_question = optionalText(body, 'join_question', 200);
    if (next.join_mode === 'question' && !next.join_question) throw badRequest('请先填写加群问题。', 'question_required');
    const auto = optionalBool(body, 'auto_approve');
    if (auto !== undefined) next.auto_approve = auto ? 1 : 0;
    const allMuted = optionalBool(body, 'all_muted');
    if (allMuted !== undefined) next.all_muted = allMuted ? 1 : 0;
    const rate = body.message_rate_limit_per_minute;
    if (rate !== undefined) {
      if (typeof rate !== 'number' || !Number.isInteger(rate) || rate < 0 || rate > 60) throw badRequest('发言限频无效', 'invalid_rate_limit');
      next.message_rate_limit_per_minute = rate;
    }
    db.prepare(
      `UPDATE conversations SET join_mode = @join_mode, join_question = @join_question, auto_approve = @auto_approve,
       all_muted = @all_muted, message_rate_limit_per_minute = @message_rate_limit_per_minute WHERE id = @id`,
    ).run(next);
    toMembers(app, conv.id, 'conversation.updated', {
      conversation_id: conv.id,
      join_mode: next.join_mode,
      join_question: next.join_question,
      auto_approve: next.auto_approve === 1,
      all_muted: next.all_muted === 1,
      message_rate_limit_per_minute: next.message_rate_limit_per_minute,
    });
    return conversationFor(app, conv.id, ctx.user.id);
  });

  router.delete('/conversations/:id', (ctx) => {
    const { conv, member } = requireMember(db, intParam(ctx, 'id'), ctx.user.id);
    if (conv.type !== 'group' || member.role !== 'owner') throw forbidden('只有群主可以解散群聊', 'not_group_owner');
    toMembers(app, conv.id, 'conversation.deleted', { conversation_id: conv.id });
    db.prepare('DELETE FROM conversations WHERE id = ?').run(conv.id);
    return { ok: true };
  });
}
