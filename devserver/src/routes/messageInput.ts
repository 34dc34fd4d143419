// Reading a message a member sends: type, content and the metadata keys a client may set.
import type { App } from '../app';
import { HttpError, invalidField } from '../http/errors';
import { asBody, positiveInt, type Body } from '../http/validate';
import { canManage, type ConversationRow, type MemberRow } from '../records/conversations';
import { getMessage, VISIBLE, type MessageRow } from '../records/messages';
import { displayName, getUser } from '../records/users';
import { assetPath } from './uploads';

export const MAX_TEXT = 2000;
const SHARE_CARD_TYPES = ['group', 'user', 'post', 'bot', 'teamup', 'task'];

export interface MessageInput {
  type: 'text' | 'image' | 'voice';
  content: string;
  metadata: Record<string, unknown> | null;
  clientNonce: string | null;
  mentionIds: number[];
  mentionAll: boolean;
}

function shortText(value: unknown, max: number): string | null {
  if (typeof value !== 'string') return null;
  const text = value.trim();
  return text === '' ? null : text.slice(0, max);
}

/** One line describing a message, for quotes the server builds itself. */
export function summaryOf(row: MessageRow): string {
  if (row.recalled_at) return '消息已撤回';
  if (row.type === 'image') return '[图片]';
  if (row.type === 'voice') return '[语音]';
  if (row.type === 'forward_bundle') return '[转发消息]';
  return row.content.replace(/\s+/g, ' ').trim().slice(0, 120) || '[空消息]';
}

/** The quote, rebuilt from the quoted message itself so nobody can put words in another's mouth. */
function readQuote(app: App, raw: unknown, member: MemberRow): Record<string, unknown> | undefined {
  const quote = asBody(raw);
  const id = positiveInt(quote.message_id ?? quote.messageId);
  if (id === null) return undefined;
  const target = getMessage(app.db, member.conversation_id, id);
  const visible = target && app.db
    .prepare(`SELECT 1 FROM messages WHERE id = @id AND ${VISIBLE}`)
    .get({ id, conversationId: member.conversation_id, clearedBefore: member.cleared_before_id, viewerId: member.user_id });
  if (!target || !visible) throw new HttpError(422, '引用的消息不存在或已被清除', 'quote_not_found');
  const sender = target.sender_id === null ? undefined : getUser(app.db, target.sender_id);
  return {
    message_id: target.id,
    sender_id: target.sender_id,
    sender_name: shortText(quote.sender_name ?? quote.senderName, 50) ?? (sender ? displayName(sender) : '未知用户'),
    preview: shortText(quote.preview, 200) ?? summaryOf(target),
    type: target.type,
    content: target.recalled_at ? '' : target.content.slice(0, 500),
    created_at: target.created_at,
  };
}

function readVoice(raw: unknown): Record<string, unknown> {
  const voice = asBody(raw);
  const duration = typeof voice.duration_ms === 'number' && Number.isFinite(voice.duration_ms) ? Math.round(voice.duration_ms) : 0;
  const waveform = Array.isArray(voice.waveform)
    ? voice.waveform.slice(0, 40).map((v) => (typeof v === 'number' && Number.isFinite(v) ? Math.min(1, Math.max(0, v)) : 0))
    : [];
  return {
    duration_ms: Math.min(Math.max(duration, 0), 10 * 60_000),
    content_type: shortText(voice.content_type, 64),
    size: positiveInt(voice.size),
    waveform,
  };
}

function readMentions(app: App, raw: unknown, conversationId: number): { list: { user_id: number; name: string }[]; ids: number[] } {
  if (!Array.isArray(raw)) return { list: [], ids: [] };
  const list: { user_id: number; name: string }[] = [];
  for (const entry of raw.slice(0, 50)) {
    const item = asBody(entry);
    const userId = positiveInt(item.user_id ?? item.userId ?? item.id);
    if (userId === null || list.some((m) => m.user_id === userId)) continue;
    if (!app.db.prepare('SELECT 1 FROM members WHERE conversation_id = ? AND user_id = ?').get(conversationId, userId)) continue;
    const user = getUser(app.db, userId)!;
    list.push({ user_id: userId, name: shortText(item.name, 50) ?? displayName(user) });
  }
  return { list, ids: list.map((m) => m.user_id) };
}

export function readMessageInput(app: App, bodyValue: unknown, conv: ConversationRow, member: MemberRow): MessageInput {
  const body: Body = asBody(bodyValue);
  const type = body.type ?? 'text';
  if (type !== 'text' && type !== 'image' && type !== 'voice') throw invalidField('type', "Input should be 'text', 'image' or 'voice'");
  if (body.content !== undefined && typeof body.content !== 'string') throw invalidField('content', 'Input should be a valid string');
  let content = typeof body.content === 'string' ? body.content.replace(/\s+$/, '') : '';
  if (content.trim().length > MAX_TEXT) throw new HttpError(422, `消息内容不能超过 ${MAX_TEXT} 字。`, 'content_too_long');
  const nonce = body.client_nonce;
  if (nonce !== undefined && nonce !== null && (typeof nonce !== 'string' || nonce.length > 64)) {
    throw invalidField('client_nonce', 'String should have at most 64 characters');
  }
  const given = body.metadata === undefined || body.metadata === null ? {} : body.metadata;
  if (typeof given !== 'object' || Array.isArray(given)) throw invalidField('metadata', 'Input should be an object');
  const raw = given as Body;
  const metadata: Record<string, unknown> = {};

  if (raw.quote !== undefined && raw.quote !== null) {
    const quote = readQuote(app, raw.quote, member);
    if (quote) metadata.quote = quote;
  }
  const mentions = readMentions(app, raw.mentions, conv.id);
  if (mentions.list.length > 0) metadata.mentions = mentions.list;
  const mentionAll = raw.mention_all === true || raw.mentionAll === true;
  if (mentionAll) {
    if (!canManage(conv, member)) throw new HttpError(403, '只有群主和管理员可以@全体成员', 'mention_all_forbidden');
    metadata.mention_all = true;
  }
  if (raw.images !== undefined) {
    if (!Array.isArray(raw.images) || raw.images.length > 9) throw invalidField('metadata', '一条消息最多 9 张图片');
    const images = raw.images.map((url) => assetPath(app, url, 'metadata')).filter((url): url is string => url !== null);
    if (images.length > 0) metadata.images = images;
  }
  if (raw.sticker === true) metadata.sticker = true;
  for (const key of ['sticker_asset_id', 'group_emoji_id'] as const) {
    const id = positiveInt(raw[key]);
    if (id !== null) metadata[key] = id;
  }
  if (raw.share_card !== undefined) {
    const card = asBody(raw.share_card);
    if (!SHARE_CARD_TYPES.includes(String(card.type)) || JSON.stringify(card).length > 4096) {
      throw invalidField('metadata', '名片内容无效');
    }
    metadata.share_card = card;
  }

  if (type === 'image' || type === 'voice') {
    content = assetPath(app, content, 'content') ?? '';
    if (!content) throw invalidField('content', type === 'image' ? '图片地址不能为空' : '语音地址不能为空');
    if (type === 'voice') metadata.voice = readVoice(raw.voice);
  } else if (!content.trim() && !metadata.images && !metadata.share_card) {
    throw new HttpError(422, '消息内容不能为空', 'content_empty');
  }

  return {
    type,
    content,
    metadata: Object.keys(metadata).length > 0 ? metadata : null,
    clientNonce: typeof nonce === 'string' && nonce !== '' ? nonce : null,
    mentionIds: mentions.ids,
    mentionAll,
  };
}
