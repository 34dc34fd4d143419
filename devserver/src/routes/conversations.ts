// Conversations: the list, one conversation, direct conversations, read marks and own settings.
import type { App } from '../app';
import { nowIso } from '../db';
import { badRequest, forbidden, notFound } from '../http/errors';
import { intParam, type Router } from '../http/router';
import { asBody, idField, oneOf, optionalBool } from '../http/validate';
import { toUsers } from '../realtime/events';
import {
  conversationFor,
  conversationRecord,
  getConversation,
  getMember,
  memberIds,
  memberRecord,
  requireMember,
  unreadState,
  type ConversationRow,
  type MemberRow,
} from '../records/conversations';
import { areFriends, getUser } from '../records/users';

function directKey(a: number, b: number): string {
  return a < b ? `${a}:${b}` : `${b}:${a}`;
}

function shareAGroup(app: App, a: number, b: number): boolean {
  return app.db
    .prepare(
      `SELECT 1 FROM members ma JOIN members mb ON ma.conversation_id = mb.conversation_id
       JOIN conversations c ON c.id = ma.conversation_id
       WHERE c.type = 'group' AND ma.user_id = ? AND mb.user_id = ? LIMIT 1`,
    )
    .get(a, b) !== undefined;
}

/** The direct conversation of two users, created when missing. */
export function ensureDirect(app: App, a: number, b: number, temporary: boolean): ConversationRow {
  const { db } = app;
  const key = directKey(a, b);
  const found = db.prepare('SELECT * FROM conversations WHERE direct_key = ?').get(key) as ConversationRow | undefined;
  if (found) return found;
  const now = nowIso();
  return db.transaction(() => {
    const info = db
      .prepare('INSERT INTO conversations (type, direct_key, is_temporary, created_by_id, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)')
      .run('direct', key, temporary ? 1 : 0, a, now, now);
    const id = Number(info.lastInsertRowid);
    const add = db.prepare("INSERT INTO members (conversation_id, user_id, role, joined_at) VALUES (?, ?, 'member', ?)");
    add.run(id, a, now);
    add.run(id, b, now);
    return getConversation(db, id)!;
  })();
}

/** Tells the member's own sessions about their changed view of a conversation. */
function announceOwnView(app: App, conv: ConversationRow, member: MemberRow): void {
  const record = conversationRecord(app, conv, member);
  toUsers(app, [member.user_id], 'conversation.updated', { conversation_id: conv.id, ...record });
}

export function registerConversationRoutes(router: Router, app: App): void {
  const { db } = app;

  router.get('/conversations', (ctx) => {
    const rows = db
      .prepare(
        `SELECT c.* FROM conversations c JOIN members m ON m.conversation_id = c.id
         WHERE m.user_id = ? AND m.hidden = 0 ORDER BY c.updated_at DESC, c.id DESC`,
      )
      .all(ctx.user.id) as ConversationRow[];
    return rows.map((conv) => conversationRecord(app, conv, getMember(db, conv.id, ctx.user.id)!));
  });

  router.get('/conversations/:id', (ctx) => conversationFor(app, intParam(ctx, 'id'), ctx.user.id));

  router.post('/conversations/direct', (ctx) => {
    const body = asBody(ctx.body);
    const otherId = idField(body, 'user_id');
    const wantsTemporary = optionalBool(body, 'temporary') === true;
    const me = ctx.user.id;
    if (otherId === me) throw badRequest('不能和自己发起私聊', 'cannot_message_self');
    if (!getUser(db, otherId)) throw notFound('用户不存在', 'user_not_found');
    const friends = areFriends(db, me, otherId);
    const existing = db.prepare('SELECT * FROM conversations WHERE direct_key = ?').get(directKey(me, otherId)) as ConversationRow | undefined;
    if (!friends && !existing) {
      if (!wantsTemporary || !shareAGroup(app, me, otherId)) {
        throw forbidden('你们还不是好友，请先添加好友', 'not_friends');
      }
      if (db.prepare('SELECT 1 FROM temporary_blocks WHERE user_id = ? AND blocked_user_id = ?').get(otherId, me)) {
        throw forbidden('对方已屏蔽你的临时会话', 'temporary_blocked');
      }
    }
    const conv = ensureDirect(app, me, otherId, !friends);
    if (friends && conv.is_temporary === 1) db.prepare('UPDATE conversations SET is_temporary = 0 WHERE id = ?').run(conv.id);
    db.prepare('UPDATE members SET hidden = 0 WHERE conversation_id = ? AND user_id = ?').run(conv.id, me);
    return conversationFor(app, conv.id, me);
  });

  router.post('/conversations/:id/read', (ctx) => {
    const { conv, member } = requireMember(db, intParam(ctx, 'id'), ctx.user.id);
    const raw = asBody(ctx.body).last_read_message_id;
    const newest = (db.prepare('SELECT MAX(id) AS id FROM messages WHERE conversation_id = ?').get(conv.id) as { id: number | null }).id ?? 0;
    const wanted = typeof raw === 'number' && Number.isSafeInteger(raw) && raw > 0 ? Math.min(raw, newest) : newest;
    const mark = Math.max(member.last_read_message_id ?? 0, wanted);
    if (mark !== member.last_read_message_id) {
      db.prepare('UPDATE members SET last_read_message_id = ? WHERE id = ?').run(mark, member.id);
      toUsers(app, [ctx.user.id], 'conversation.read', { conversation_id: conv.id, user_id: ctx.user.id, last_read_message_id: mark });
    }
    const { unread, mention } = unreadState(db, { ...member, last_read_message_id: mark });
    return { conversation_id: conv.id, last_read_message_id: mark || null, unread_count: unread, mention_pending: mention };
  });

  router.patch('/conversations/:id/members/me/settings', (ctx) => {
    const { conv, member } = requireMember(db, intParam(ctx, 'id'), ctx.user.id);
    const body = asBody(ctx.body);
    const next = { ...member };
    const pinned = optionalBool(body, 'pinned');
    if (pinned !== undefined) next.pinned = pinned ? 1 : 0;
    const dnd = optionalBool(body, 'do_not_disturb');
    if (dnd !== undefined) next.do_not_disturb = dnd ? 1 : 0;
    const setting = oneOf(body, 'message_setting', ['notify', 'silent', 'ignore'] as const);
    if (setting !== undefined) next.message_setting = setting;
    for (const field of ['nickname', 'remark'] as const) {
      const value = body[field];
      if (value === undefined) continue;
      if (value !== null && typeof value !== 'string') throw badRequest(`${field} 必须是文字`);
      const trimmed = typeof value === 'string' ? value.trim().slice(0, 30) : '';
      next[field] = trimmed === '' ? null : trimmed;
    }
    db.prepare(
      `UPDATE members SET pinned = @pinned, do_not_disturb = @do_not_disturb, message_setting = @message_setting,
       nickname = @nickname, remark = @remark WHERE id = @id`,
    ).run(next);
    announceOwnView(app, conv, next);
    return memberRecord(app, next, ctx.user.id);
  });

  router.post('/conversations/:id/clear', (ctx) => {
    const { conv, member } = requireMember(db, intParam(ctx, 'id'), ctx.user.id);
    const newest = (db.prepare('SELECT MAX(id) AS id FROM messages WHERE conversation_id = ?').get(conv.id) as { id: number | null }).id ?? 0;
    db.prepare('UPDATE members SET cleared_before_id = ?, last_read_message_id = MAX(COALESCE(last_read_message_id, 0), ?) WHERE id = ?')
      .run(newest, newest, member.id);
    return { ok: true };
  });

  for (const action of ['close', 'block'] as const) {
    router.post(`/conversations/:id/temporary/${action}`, (ctx) => {
      const { conv, member } = requireMember(db, intParam(ctx, 'id'), ctx.user.id);
      if (conv.type !== 'direct' || conv.is_temporary !== 1) throw badRequest('这不是临时会话', 'not_temporary');
      const otherId = memberIds(db, conv.id).find((id) => id !== ctx.user.id);
      db.transaction(() => {
        db.prepare('UPDATE members SET hidden = 1 WHERE id = ?').run(member.id);
        if (action === 'block' && otherId !== undefined) {
          db.prepare('INSERT OR IGNORE INTO temporary_blocks (user_id, blocked_user_id, created_at) VALUES (?, ?, ?)')
            .run(ctx.user.id, otherId, nowIso());
        }
      })();
      toUsers(app, [ctx.user.id], action === 'close' ? 'conversation.temporary.closed' : 'conversation.temporary.blocked', {
        conversation_id: conv.id,
      });
      return { ok: true };
    });
  }
}
