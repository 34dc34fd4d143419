// Friends, friend requests and temporary-conversation blocks.
import type { App } from '../app';
import type { Db } from '../db';
import { nowIso } from '../db';
import { badRequest, conflict, notFound } from '../http/errors';
import { intParam, type Router } from '../http/router';
import { asBody, idField } from '../http/validate';
import { toUsers } from '../realtime/events';
import { areFriends, getUser, userRecord, userById } from '../records/users';

interface RequestRow {
  id: number;
  requester_id: number;
  receiver_id: number;
  status: string;
  ignored: number;
  created_at: string;
  updated_at: string;
}

function requestRecord(app: App, row: RequestRow): Record<string, unknown> {
  return {
    id: row.id,
    requester_id: row.requester_id,
    receiver_id: row.receiver_id,
    requester: userById(app, row.requester_id),
    receiver: userById(app, row.receiver_id),
    status: row.status,
    created_at: row.created_at,
    updated_at: row.updated_at,
  };
}

/** Makes two users friends; a temporary conversation between them becomes an ordinary one. */
export function befriend(db: Db, a: number, b: number): void {
  const now = nowIso();
  db.transaction(() => {
    const add = db.prepare('INSERT OR IGNORE INTO friendships (user_id, friend_id, created_at) VALUES (?, ?, ?)');
    add.run(a, b, now);
    add.run(b, a, now);
    db.prepare('UPDATE conversations SET is_temporary = 0 WHERE direct_key = ?').run(a < b ? `${a}:${b}` : `${b}:${a}`);
  })();
}

export function registerFriendRoutes(router: Router, app: App): void {
  const { db } = app;
  const getRequest = (id: number) => db.prepare('SELECT * FROM friend_requests WHERE id = ?').get(id) as RequestRow | undefined;

  /** A pending request addressed to the signed-in user. */
  const incomingPending = (id: number, userId: number): RequestRow => {
    const row = getRequest(id);
    if (!row || row.receiver_id !== userId) throw notFound('好友申请不存在', 'friend_request_not_found');
    if (row.status !== 'pending') throw conflict('这条好友申请已经处理过了', 'friend_request_handled');
    return row;
  };

  const accept = (row: RequestRow): RequestRow => {
    db.transaction(() => {
      db.prepare("UPDATE friend_requests SET status = 'accepted', updated_at = ? WHERE id = ?").run(nowIso(), row.id);
      befriend(db, row.requester_id, row.receiver_id);
    })();
    const updated = getRequest(row.id)!;
    toUsers(app, [row.requester_id, row.receiver_id], 'friend.request.accepted', requestRecord(app, updated));
    return updated;
  };

  router.get('/friends', (ctx) => {
    const rows = db
      .prepare('SELECT id, user_id, friend_id, created_at FROM friendships WHERE user_id = ? ORDER BY id')
      .all(ctx.user.id) as { id: number; user_id: number; friend_id: number; created_at: string }[];
    return rows.map((row) => ({ ...row, friend: userById(app, row.friend_id) }));
  });

  router.post('/friends/requests', (ctx) => {
    const receiverId = idField(asBody(ctx.body), 'receiver_id');
    const me = ctx.user.id;
    const receiver = getUser(db, receiverId);
    if (!receiver) throw notFound('用户不存在', 'user_not_found');
    if (receiverId === me) throw badRequest('不能添加自己为好友', 'cannot_friend_self');
    if (receiver.is_bot === 1) throw badRequest('不能添加机器人为好友', 'cannot_friend_bot');
    if (areFriends(db, me, receiverId)) throw conflict('你们已经是好友了', 'already_friends');
    if (db.prepare("SELECT 1 FROM friend_requests WHERE requester_id = ? AND receiver_id = ? AND status = 'pending'").get(me, receiverId)) {
      throw conflict('已经发送过好友申请，请等待对方通过', 'friend_request_pending');
    }
    // Asking someone who already asked you is the same as accepting their request.
    const reverse = db
      .prepare("SELECT * FROM friend_requests WHERE requester_id = ? AND receiver_id = ? AND status = 'pending'")
      .get(receiverId, me) as RequestRow | undefined;
    if (reverse) return requestRecord(app, accept(reverse));
    const now = nowIso();
    const info = db
      .prepare('INSERT INTO friend_requests (requester_id, receiver_id, created_at, updated_at) VALUES (?, ?, ?, ?)')
      .run(me, receiverId, now, now);
    const record = requestRecord(app, getRequest(Number(info.lastInsertRowid))!);
    toUsers(app, [receiverId, me], 'friend.request.created', record);
    return record;
  });

  router.get('/friends/requests/incoming', (ctx) => {
    const rows = db
      .prepare('SELECT * FROM friend_requests WHERE receiver_id = ? AND ignored = 0 ORDER BY id DESC LIMIT 200')
      .all(ctx.user.id) as RequestRow[];
    return rows.map((row) => requestRecord(app, row));
  });

  router.get('/friends/requests/outgoing', (ctx) => {
    const rows = db.prepare('SELECT * FROM friend_requests WHERE requester_id = ? ORDER BY id DESC LIMIT 200').all(ctx.user.id) as RequestRow[];
    return rows.map((row) => requestRecord(app, row));
  });

  router.post('/friends/requests/:id/accept', (ctx) => requestRecord(app, accept(incomingPending(intParam(ctx, 'id'), ctx.user.id))));

  router.post('/friends/requests/:id/reject', (ctx) => {
    const row = incomingPending(intParam(ctx, 'id'), ctx.user.id);
    db.prepare("UPDATE friend_requests SET status = 'rejected', updated_at = ? WHERE id = ?").run(nowIso(), row.id);
    const record = requestRecord(app, getRequest(row.id)!);
    toUsers(app, [row.requester_id, row.receiver_id], 'friend.request.rejected', record);
    return record;
  });

  // Ignoring tells nobody: the requester keeps seeing the request as waiting.
  router.post('/friends/requests/:id/ignore', (ctx) => {
    const row = incomingPending(intParam(ctx, 'id'), ctx.user.id);
    db.prepare('UPDATE friend_requests SET ignored = 1, updated_at = ? WHERE id = ?').run(nowIso(), row.id);
    toUsers(app, [ctx.user.id], 'friend.request.ignored', { id: row.id });
    return { ok: true };
  });

  router.post('/friends/requests/ignore-all', (ctx) => {
    const result = db
      .prepare("UPDATE friend_requests SET ignored = 1, updated_at = ? WHERE receiver_id = ? AND status = 'pending' AND ignored = 0")
      .run(nowIso(), ctx.user.id);
    toUsers(app, [ctx.user.id], 'friend.request.ignored', { count: result.changes });
    return { ignored: result.changes };
  });

  router.delete('/friends/:userId', (ctx) => {
    const other = intParam(ctx, 'userId');
    const removed = db
      .prepare('DELETE FROM friendships WHERE (user_id = ? AND friend_id = ?) OR (user_id = ? AND friend_id = ?)')
      .run(ctx.user.id, other, other, ctx.user.id);
    if (removed.changes === 0) throw notFound('你们不是好友', 'not_friends');
    toUsers(app, [ctx.user.id, other], 'friendship.deleted', { user_id: ctx.user.id, friend_id: other });
    return { ok: true };
  });

  router.get('/friends/temporary-blocks', (ctx) => {
    const rows = db
      .prepare('SELECT id, blocked_user_id, created_at FROM temporary_blocks WHERE user_id = ? ORDER BY id DESC')
      .all(ctx.user.id) as { id: number; blocked_user_id: number; created_at: string }[];
    return rows.map((row) => {
      const user = getUser(db, row.blocked_user_id);
      return { ...row, blocked_user: user ? userRecord(app, user) : null };
    });
  });

  router.delete('/friends/temporary-blocks/:id', (ctx) => {
    const removed = db.prepare('DELETE FROM temporary_blocks WHERE id = ? AND user_id = ?').run(intParam(ctx, 'id'), ctx.user.id);
    if (removed.changes === 0) throw notFound('屏蔽记录不存在', 'block_not_found');
    toUsers(app, [ctx.user.id], 'temporary_block.deleted', { id: intParam(ctx, 'id') });
    return { ok: true };
  });
}

