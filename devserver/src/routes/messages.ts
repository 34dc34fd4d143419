// Messages: paging and context windows, sending, recall, reactions, bookmarks, featured, forwarding.
import type { App } from '../app';
import { nowIso } from '../db';
import { badRequest, forbidden, HttpError, invalidField, notFound } from '../http/errors';
import { intParam, type Ctx, type Router } from '../http/router';
import { asBody, idField, idList, queryId, queryInt } from '../http/validate';
import { toMembers } from '../realtime/events';
import { canManage, getConversation, isMuted, requireMember, type ConversationRow, type MemberRow } from '../records/conversations';
import { getMessage, messageRecord, parseMetadata, reactionList, VISIBLE, type MessageRow } from '../records/messages';
import { displayName, getUser } from '../records/users';
import { readMessageInput } from './messageInput';
import { checkSendRate } from './sendRate';

export interface NewMessage {
  type: string;
  content: string;
  metadata: Record<string, unknown> | null;
  mentionIds: number[];
  mentionAll: boolean;
  clientNonce?: string | null;
  createdAt?: string;
}

/** Stores a message and tells every member; the one path for sends, bundles and demo history. */
export function createMessage(app: App, conv: ConversationRow, senderId: number | null, input: NewMessage): MessageRow {
  const { db } = app;
  const createdAt = input.createdAt ?? nowIso();
  const row = db.transaction(() => {
    const info = db
      .prepare(
        `INSERT INTO messages (conversation_id, sender_id, type, content, metadata, client_nonce, mention_all, created_at)
         VALUES (?, ?, ?, ?, ?, ?, ?, ?)`,
      )
      .run(conv.id, senderId, input.type, input.content, input.metadata ? JSON.stringify(input.metadata) : null,
        input.clientNonce ?? null, input.mentionAll ? 1 : 0, createdAt);
    const id = Number(info.lastInsertRowid);
    const mention = db.prepare('INSERT OR IGNORE INTO message_mentions (message_id, user_id) VALUES (?, ?)');
    for (const userId of input.mentionIds) mention.run(id, userId);
    db.prepare('UPDATE conversations SET updated_at = MAX(updated_at, ?) WHERE id = ?').run(createdAt, conv.id);
    // A closed temporary conversation comes back to the list when someone writes in it.
    db.prepare('UPDATE members SET hidden = 0 WHERE conversation_id = ? AND hidden = 1').run(conv.id);
    if (senderId !== null) {
      db.prepare('UPDATE members SET last_read_message_id = ? WHERE conversation_id = ? AND user_id = ?').run(id, conv.id, senderId);
    }
    return db.prepare('SELECT * FROM messages WHERE id = ?').get(id) as MessageRow;
  })();
  toMembers(app, conv.id, 'message.created', messageRecord(app, row, null));
  return row;
}

function visibleParams(member: MemberRow) {
  return { conversationId: member.conversation_id, clearedBefore: member.cleared_before_id, viewerId: member.user_id };
}

function requireVisibleMessage(app: App, ctx: Ctx): { conv: ConversationRow; member: MemberRow; message: MessageRow } {
  const { conv, member } = requireMember(app.db, intParam(ctx, 'id'), ctx.user.id);
  const message = app.db
    .prepare(`SELECT * FROM messages WHERE id = @id AND ${VISIBLE}`)
    .get({ id: intParam(ctx, 'messageId'), ...visibleParams(member) }) as MessageRow | undefined;
  if (!message) throw notFound('消息不存在', 'message_not_found');
  return { conv, member, message };
}

function checkCanSpeak(conv: ConversationRow, member: MemberRow): void {
  const manager = canManage(conv, member);
  if (conv.type === 'group' && conv.all_muted === 1 && !manager) {
    throw forbidden('本群已开启全员禁言（group is muted），只有群主和管理员可以发言', 'group_muted');
  }
  if (isMuted(member)) throw forbidden('你在本群已被禁言（muted members cannot send messages）', 'member_muted');
}

export function registerMessageRoutes(router: Router, app: App): void {
  const { db } = app;

  router.get('/conversations/:id/messages', (ctx) => {
    const { member } = requireMember(db, intParam(ctx, 'id'), ctx.user.id);
    const limit = queryInt(ctx.query, 'limit', 50, 1, 100);
    const before = queryId(ctx.query, 'before_id');
    const after = queryId(ctx.query, 'after_id');
    const around = queryId(ctx.query, 'around_id');
    if (around !== null) {
      // A window centred on one message: the older half, the message, the newer half.
      const params = { ...visibleParams(member), target: around, older: Math.floor((limit - 1) / 2) };
      const older = db.prepare(`SELECT * FROM messages WHERE ${VISIBLE} AND id < @target ORDER BY id DESC LIMIT @older`).all(params) as MessageRow[];
      const rest = db
        .prepare(`SELECT * FROM messages WHERE ${VISIBLE} AND id >= @target ORDER BY id ASC LIMIT @newer`)
        .all({ ...params, newer: limit - older.length }) as MessageRow[];
      return [...older.reverse(), ...rest].map((row) => messageRecord(app, row, ctx.user.id));
    }
    const params = { ...visibleParams(member), before, after, limit };
    const rows = (after !== null
      ? db.prepare(`SELECT * FROM messages WHERE ${VISIBLE} AND id > @after ORDER BY id ASC LIMIT @limit`).all(params)
      : db
          .prepare(`SELECT * FROM messages WHERE ${VISIBLE} AND (@before IS NULL OR id < @before) ORDER BY id DESC LIMIT @limit`)
          .all(params)
          .reverse()) as MessageRow[];
    return rows.map((row) => messageRecord(app, row, ctx.user.id));
  });

  router.get('/conversations/:id/messages/:messageId/context', (ctx) => {
    const { member } = requireMember(db, intParam(ctx, 'id'), ctx.user.id);
    const target = intParam(ctx, 'messageId');
    const params = {
      ...visibleParams(member),
      target,
      before: queryInt(ctx.query, 'before', 25, 0, 100),
      after: queryInt(ctx.query, 'after', 25, 0, 100),
    };
    const older = db.prepare(`SELECT * FROM messages WHERE ${VISIBLE} AND id < @target ORDER BY id DESC LIMIT @before`).all(params);
    const self = db.prepare(`SELECT * FROM messages WHERE ${VISIBLE} AND id = @target`).all(params);
    const newer = db.prepare(`SELECT * FROM messages WHERE ${VISIBLE} AND id > @target ORDER BY id ASC LIMIT @after`).all(params);
    return ([...older.reverse(), ...self, ...newer] as MessageRow[]).map((row) => messageRecord(app, row, ctx.user.id));
  });

  router.post('/conversations/:id/messages', (ctx) => {
    const { conv, member } = requireMember(db, intParam(ctx, 'id'), ctx.user.id);
    const input = readMessageInput(app, ctx.body, conv, member);
    if (input.clientNonce) {
      // A retry of a send whose answer was lost gets the stored message, not a second copy.
      const existing = db
        .prepare('SELECT * FROM messages WHERE conversation_id = ? AND sender_id = ? AND client_nonce = ?')
        .get(conv.id, ctx.user.id, input.clientNonce) as MessageRow | undefined;
      if (existing) return messageRecord(app, existing, ctx.user.id);
    }
    checkCanSpeak(conv, member);
    if (conv.type === 'direct' && conv.is_temporary === 1) {
      const blocked = db
        .prepare('SELECT 1 FROM temporary_blocks tb JOIN members m ON m.user_id = tb.user_id WHERE m.conversation_id = ? AND tb.blocked_user_id = ?')
        .get(conv.id, ctx.user.id);
      if (blocked) throw forbidden('对方已屏蔽你的临时会话', 'temporary_blocked');
    }
    checkSendRate(app, conv, ctx.user.id);
    return messageRecord(app, createMessage(app, conv, ctx.user.id, input), ctx.user.id);
  }, { maxBody: 64 * 1024 });

  router.post('/conversations/:id/messages/:messageId/recall', (ctx) => {
    const { conv, member, message } = requireVisibleMessage(app, ctx);
    if (message.recalled_at) return messageRecord(app, message, ctx.user.id);
    const own = message.sender_id === ctx.user.id;
    if (!own && !canManage(conv, member)) throw forbidden('只能撤回自己的消息', 'recall_forbidden');
    if (message.type === 'system') throw badRequest('系统消息不能撤回', 'recall_forbidden');
    const recalledAt = nowIso();
    // The recalled text is removed, not just hidden.
    db.prepare("UPDATE messages SET recalled_at = ?, content = '', metadata = NULL WHERE id = ?").run(recalledAt, message.id);
    toMembers(app, conv.id, 'message.recalled', {
      conversation_id: conv.id,
      message_id: message.id,
      id: message.id,
      recalled_at: recalledAt,
      content: '',
      metadata: null,
    });
    return messageRecord(app, getMessage(db, conv.id, message.id)!, ctx.user.id);
  });

  router.post('/conversations/:id/messages/:messageId/reactions', (ctx) => {
    const { conv, message } = requireVisibleMessage(app, ctx);
    const raw = asBody(ctx.body).emoji;
    const emoji = typeof raw === 'string' ? raw.trim() : '';
    if (!emoji || emoji.length > 32 || /[\s\p{Cc}]/u.test(emoji)) throw invalidField('emoji', '表情无效');
    if (message.recalled_at || message.type === 'system') throw badRequest('这条消息不能回应', 'reaction_forbidden');
    const existing = db
      .prepare('DELETE FROM reactions WHERE message_id = ? AND user_id = ? AND emoji = ?')
      .run(message.id, ctx.user.id, emoji);
    if (existing.changes === 0) {
      db.prepare('INSERT INTO reactions (message_id, user_id, emoji, created_at) VALUES (?, ?, ?, ?)').run(
        message.id, ctx.user.id, emoji, nowIso());
    }
    toMembers(app, conv.id, 'message.reaction.updated', {
      conversation_id: conv.id,
      message_id: message.id,
      reactions: reactionList(app, message.id, null),
    });
    return reactionList(app, message.id, ctx.user.id);
  });

  router.delete('/conversations/:id/messages/:messageId', (ctx) => {
    const { message } = requireVisibleMessage(app, ctx);
    db.prepare('INSERT OR IGNORE INTO hidden_messages (message_id, user_id) VALUES (?, ?)').run(message.id, ctx.user.id);
    return { ok: true };
  });

  router.post('/conversations/:id/messages/:messageId/bookmark', (ctx) => {
    const { message } = requireVisibleMessage(app, ctx);
    const removed = db.prepare('DELETE FROM bookmarks WHERE message_id = ? AND user_id = ?').run(message.id, ctx.user.id);
    if (removed.changes === 0) {
      db.prepare('INSERT INTO bookmarks (message_id, user_id, created_at) VALUES (?, ?, ?)').run(message.id, ctx.user.id, nowIso());
    }
    return { bookmarked: removed.changes === 0 };
  });

  router.post('/conversations/:id/messages/:messageId/feature', (ctx) => {
    const { conv, member, message } = requireVisibleMessage(app, ctx);
    if (!canManage(conv, member)) throw forbidden('只有群主和管理员可以设置精华', 'feature_forbidden');
    const featured = message.featured === 1 ? 0 : 1;
    db.prepare('UPDATE messages SET featured = ? WHERE id = ?').run(featured, message.id);
    toMembers(app, conv.id, 'message.featured.updated', { conversation_id: conv.id, message_id: message.id, featured: featured === 1 });
    return { featured: featured === 1 };
  });

  router.post('/conversations/:id/forward-bundle', (ctx) => {
    const body = asBody(ctx.body);
    const target = requireMember(db, intParam(ctx, 'id'), ctx.user.id);
    const source = requireMember(db, idField(body, 'source_conversation_id'), ctx.user.id);
    const ids = idList(body, 'message_ids', 100);
    if (ids.length === 0) throw invalidField('message_ids', '请选择要转发的消息');
    const note = typeof body.note === 'string' && body.note.trim() ? body.note.trim().slice(0, 200) : null;
    const rows = ids
      .map((id) => db.prepare(`SELECT * FROM messages WHERE id = @id AND ${VISIBLE}`).get({ id, ...visibleParams(source.member) }) as MessageRow | undefined)
      .filter((row): row is MessageRow => row !== undefined && !row.recalled_at && row.type !== 'system')
      .sort((a, b) => a.id - b.id);
    if (rows.length === 0) throw new HttpError(422, '选中的消息都不能转发', 'nothing_to_forward');
    if (rows.some((row) => row.type === 'red_packet')) throw badRequest('红包不能转发', 'red_packet_not_forwardable');
    checkCanSpeak(target.conv, target.member);
    checkSendRate(app, target.conv, ctx.user.id);
    const snapshots = rows.map((row) => {
      const sender = row.sender_id === null ? undefined : getUser(db, row.sender_id);
      return {
        id: row.id,
        sender_id: row.sender_id,
        sender_name: sender ? displayName(sender) : '未知用户',
        sender_avatar_url: sender?.avatar_url ?? null,
        type: row.type,
        content: row.content,
        created_at: row.created_at,
        metadata: parseMetadata(row),
      };
    });
    const sourceConv = getConversation(db, source.conv.id)!;
    const metadata: Record<string, unknown> = {
      source_conversation_id: sourceConv.id,
      source_conversation_type: sourceConv.type,
      ...(sourceConv.type === 'group' && sourceConv.title ? { title: `${sourceConv.title}的聊天记录` } : {}),
      count: snapshots.length,
      snapshots,
      ...(note ? { note } : {}),
    };
    const row = createMessage(app, target.conv, ctx.user.id, {
      type: 'forward_bundle',
      content: '[聊天记录]',
      metadata,
      mentionIds: [],
      mentionAll: false,
    });
    return messageRecord(app, row, ctx.user.id);
  }, { maxBody: 64 * 1024 });
}
