// Conversation and member rows, membership checks, and the records the client reads.
import type { App } from '../app';
import type { Db } from '../db';
import { notFound } from '../http/errors';
import { messageRecord, VISIBLE, type MessageRow } from './messages';
import { areFriends, displayName, getUser, userRecord } from './users';

export interface ConversationRow {
  id: number;
  type: 'direct' | 'group';
  title: string | null;
  description: string | null;
  category: string | null;
  avatar_url: string | null;
  announcement: string | null;
  created_by_id: number | null;
  direct_key: string | null;
  is_temporary: number;
  join_mode: string;
  join_question: string | null;
  auto_approve: number;
  all_muted: number;
  message_rate_limit_per_minute: number;
  created_at: string;
  updated_at: string;
}

export interface MemberRow {
  id: number;
  conversation_id: number;
  user_id: number;
  role: 'owner' | 'admin' | 'member';
  nickname: string | null;
  remark: string | null;
  title: string | null;
  muted: number;
  muted_until: string | null;
  pinned: number;
  do_not_disturb: number;
  message_setting: string;
  last_read_message_id: number | null;
  cleared_before_id: number;
  hidden: number;
  joined_at: string;
}

export function getConversation(db: Db, id: number): ConversationRow | undefined {
  return db.prepare('SELECT * FROM conversations WHERE id = ?').get(id) as ConversationRow | undefined;
}

export function getMember(db: Db, conversationId: number, userId: number): MemberRow | undefined {
  return db.prepare('SELECT * FROM members WHERE conversation_id = ? AND user_id = ?').get(conversationId, userId) as
    | MemberRow
    | undefined;
}

/** The conversation and the user's membership; a conversation the user is not in does not exist for them. */
export function requireMember(db: Db, conversationId: number, userId: number): { conv: ConversationRow; member: MemberRow } {
  const conv = getConversation(db, conversationId);
  const member = conv ? getMember(db, conversationId, userId) : undefined;
  if (!conv || !member) throw notFound('会话不存在或你不在该会话中', 'conversation_not_found');
  return { conv, member };
}

export function memberIds(db: Db, conversationId: number): number[] {
  return (db.prepare('SELECT user_id FROM members WHERE conversation_id = ?').all(conversationId) as { user_id: number }[]).map(
    (r) => r.user_id,
  );
}

export function isMuted(member: Pick<MemberRow, 'muted' | 'muted_until'>, now = new Date().toISOString()): boolean {
  return member.muted === 1 && (member.muted_until === null || member.muted_until > now);
}

export function canManage(conv: ConversationRow, member: MemberRow): boolean {
  return conv.type === 'group' && (member.role === 'owner' || member.role === 'admin');
}

/** Member order: owner, admins, members, then by join time. */
export function roleOrder(prefix = ''): string {
  return `CASE ${prefix}role WHEN 'owner' THEN 0 WHEN 'admin' THEN 1 ELSE 2 END, ${prefix}joined_at, ${prefix}id`;
}

export function membersOrdered(db: Db, conversationId: number): MemberRow[] {
  return db.prepare(`SELECT * FROM members WHERE conversation_id = ? ORDER BY ${roleOrder()}`).all(conversationId) as MemberRow[];
}

export function memberRecord(app: App, member: MemberRow, viewerId: number | null): Record<string, unknown> {
  const user = getUser(app.db, member.user_id);
  const own = viewerId === member.user_id;
  return {
    id: member.id,
    conversation_id: member.conversation_id,
    user_id: member.user_id,
    user: user ? userRecord(app, user) : null,
    role: member.role,
    nickname: member.nickname,
    title: member.title,
    muted: member.muted === 1,
    muted_until: member.muted_until,
    joined_at: member.joined_at,
    ...(own
      ? {
          remark: member.remark,
          pinned: member.pinned === 1,
          do_not_disturb: member.do_not_disturb === 1,
          message_setting: member.message_setting,
          last_read_message_id: member.last_read_message_id,
        }
      : {}),
  };
}

function visibleParams(member: MemberRow) {
  return { conversationId: member.conversation_id, clearedBefore: member.cleared_before_id, viewerId: member.user_id };
}

export function lastVisibleMessage(db: Db, member: MemberRow): MessageRow | undefined {
  return db.prepare(`SELECT * FROM messages WHERE ${VISIBLE} ORDER BY id DESC LIMIT 1`).get(visibleParams(member)) as
    | MessageRow
    | undefined;
}

/** Unread messages of others after the member's read mark, and whether one of them mentions the member. */
export function unreadState(db: Db, member: MemberRow): { unread: number; mention: 'me' | 'all' | null } {
  const params = { ...visibleParams(member), readMark: member.last_read_message_id ?? 0 };
  const unreadWhere = `${VISIBLE} AND id > @readMark AND sender_id IS NOT @viewerId AND recalled_at IS NULL AND type != 'system'`;
  const unread = (db.prepare(`SELECT COUNT(*) AS n FROM messages WHERE ${unreadWhere}`).get(params) as { n: number }).n;
  if (unread === 0) return { unread, mention: null };
  const mentionsMe = db
    .prepare(`SELECT 1 FROM messages WHERE ${unreadWhere} AND id IN (SELECT message_id FROM message_mentions WHERE user_id = @viewerId) LIMIT 1`)
    .get(params);
  if (mentionsMe) return { unread, mention: 'me' };
  const mentionsAll = db.prepare(`SELECT 1 FROM messages WHERE ${unreadWhere} AND mention_all = 1 LIMIT 1`).get(params);
  return { unread, mention: mentionsAll ? 'all' : null };
}

/** The conversation record as one member sees it. */
export function conversationRecord(app: App, conv: ConversationRow, member: MemberRow): Record<string, unknown> {
  const { db } = app;
  const viewerId = member.user_id;
  const memberCount = (db.prepare('SELECT COUNT(*) AS n FROM members WHERE conversation_id = ?').get(conv.id) as { n: number }).n;
  const last = lastVisibleMessage(db, member);
  const { unread, mention } = unreadState(db, member);
  const shortMembers = db
    .prepare(`SELECT * FROM members WHERE conversation_id = ? ORDER BY user_id = ? DESC, ${roleOrder()} LIMIT 6`)
    .all(conv.id, viewerId) as MemberRow[];
  const record: Record<string, unknown> = {
    id: conv.id,
    type: conv.type,
    title: conv.title,
    display_title: null,
    description: conv.description,
    category: conv.category,
    avatar_url: conv.avatar_url,
    member_count: memberCount,
    created_by_id: conv.created_by_id,
    created_at: conv.created_at,
    updated_at: last && last.created_at > conv.updated_at ? last.created_at : conv.updated_at,
    last_message: last ? messageRecord(app, last, viewerId) : null,
    unread_count: unread,
    mention_pending: mention,
    my_role: member.role,
    my_pinned: member.pinned === 1,
    my_message_setting: member.message_setting,
    my_do_not_disturb: member.do_not_disturb === 1,
    my_remark: member.remark,
    my_nickname: member.nickname,
    my_last_read_message_id: member.last_read_message_id,
    members: shortMembers.map((m) => memberRecord(app, m, viewerId)),
  };
  if (conv.type === 'group') {
    const pending = member.role === 'member'
      ? 0
      : (db.prepare("SELECT COUNT(*) AS n FROM join_requests WHERE conversation_id = ? AND status = 'pending'").get(conv.id) as { n: number }).n;
    Object.assign(record, {
      display_title: member.remark?.trim() || conv.title,
      announcement: conv.announcement,
      all_muted: conv.all_muted === 1,
      message_rate_limit_per_minute: conv.message_rate_limit_per_minute,
      join_mode: conv.join_mode,
      join_question: conv.join_question,
      auto_approve: conv.auto_approve === 1,
      pending_join_request_count: pending,
    });
  } else {
    const otherId = memberIds(db, conv.id).find((id) => id !== viewerId);
    const other = otherId === undefined ? undefined : getUser(db, otherId);
    Object.assign(record, {
      display_title: member.remark?.trim() || (other ? displayName(other) : null),
      direct_user: other ? userRecord(app, other) : null,
      is_temporary: conv.is_temporary === 1,
      is_friend: other ? areFriends(db, viewerId, other.id) : false,
    });
  }
  return record;
}

/** The conversation record for a user by ids (the user must be a member). */
export function conversationFor(app: App, conversationId: number, userId: number): Record<string, unknown> {
  const { conv, member } = requireMember(app.db, conversationId, userId);
  return conversationRecord(app, conv, member);
}
