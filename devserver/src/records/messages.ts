// Message rows and the message record as the client reads it.
import type { App } from '../app';
import type { Db } from '../db';
import { displayName, getUser, userRecord, type UserRow } from './users';

export interface MessageRow {
  id: number;
  conversation_id: number;
  sender_id: number | null;
  type: string;
  content: string;
  metadata: string | null;
  client_nonce: string | null;
  mention_all: number;
  featured: number;
  created_at: string;
  recalled_at: string | null;
}

export function getMessage(db: Db, conversationId: number, messageId: number): MessageRow | undefined {
  return db.prepare('SELECT * FROM messages WHERE id = ? AND conversation_id = ?').get(messageId, conversationId) as
    | MessageRow
    | undefined;
}

export function parseMetadata(row: MessageRow): Record<string, unknown> | null {
  if (row.metadata === null) return null;
  try {
    const value = JSON.parse(row.metadata) as unknown;
    return value && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : null;
  } catch {
    return null;
  }
}

/** The reactions of a message grouped by emoji, in the order each emoji first appeared. */
export function reactionList(app: App, messageId: number, viewerId: number | null): Record<string, unknown>[] {
  const rows = app.db
    .prepare('SELECT user_id, emoji FROM reactions WHERE message_id = ? ORDER BY created_at, rowid')
    .all(messageId) as { user_id: number; emoji: string }[];
  const byEmoji = new Map<string, number[]>();
  for (const row of rows) {
    const list = byEmoji.get(row.emoji) ?? [];
    list.push(row.user_id);
    byEmoji.set(row.emoji, list);
  }
  return [...byEmoji].map(([emoji, userIds]) => ({
    emoji,
    count: userIds.length,
    reacted_by_me: viewerId !== null && userIds.includes(viewerId),
    users: userIds
      .map((id) => getUser(app.db, id))
      .filter((u): u is UserRow => u !== undefined)
      .map((u) => ({ id: u.id, username: u.username, nickname: u.nickname, avatar_url: u.avatar_url })),
  }));
}

interface SenderMember {
  nickname: string | null;
  title: string | null;
  role: string;
}

/** The message record for one viewer (null: the neutral form sent in events). */
export function messageRecord(app: App, row: MessageRow, viewerId: number | null): Record<string, unknown> {
  const sender = row.sender_id === null ? undefined : getUser(app.db, row.sender_id);
  const member = row.sender_id === null
    ? undefined
    : (app.db
        .prepare('SELECT nickname, title, role FROM members WHERE conversation_id = ? AND user_id = ?')
        .get(row.conversation_id, row.sender_id) as SenderMember | undefined);
  const bookmarked =
    viewerId !== null &&
    app.db.prepare('SELECT 1 FROM bookmarks WHERE message_id = ? AND user_id = ?').get(row.id, viewerId) !== undefined;
  return {
    id: row.id,
    conversation_id: row.conversation_id,
    sender_id: row.sender_id,
    sender: sender ? userRecord(app, sender) : null,
    sender_display_name: member?.nickname?.trim() || (sender ? displayName(sender) : null),
    sender_title: member?.title ?? null,
    sender_level: null,
    sender_role: member?.role ?? null,
    type: row.type,
    content: row.content,
    metadata: parseMetadata(row),
    created_at: row.created_at,
    recalled_at: row.recalled_at,
    reactions: reactionList(app, row.id, viewerId),
    featured: row.featured === 1,
    bookmarked_by_me: bookmarked,
    client_nonce: row.client_nonce,
  };
}

/** Messages of a conversation that a member may see: after their clear mark, not deleted for them. */
export const VISIBLE = `conversation_id = @conversationId AND id > @clearedBefore
  AND id NOT IN (SELECT message_id FROM hidden_messages WHERE user_id = @viewerId)`;
