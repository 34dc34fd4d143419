import type { Message } from '../../core/records/types';
import { finiteNumber, firstId, firstText, isRecord, list, own, ownFirst, str, type JsonObject } from './guards';
import { contentOf, metadataOf } from './messageBasics';
import { snapshotType, type SnapshotType } from './quote';

export interface BundleSnapshot {
  id?: number;
  senderId?: number;
  senderName: string;
  avatarUrl?: string;
  type: SnapshotType;
  content: string;
  createdAt?: string;
  metadata?: JsonObject;
}

export interface ForwardBundle {
  title: string;
  note?: string;
  count: number;
  snapshots: BundleSnapshot[];
}

/** Bundles carried in the content are parsed only up to this size. */
const MAX_BUNDLE_JSON = 2_000_000;

function bundleData(message: Message): JsonObject | undefined {
  const metadata = metadataOf(message);
  if (metadata) return metadata;
  if (own(message, 'metadata') !== undefined && own(message, 'metadata') !== null) return undefined;
  const content = contentOf(message);
  if (!content.startsWith('{') || content.length > MAX_BUNDLE_JSON) return undefined;
  try {
    const parsed: unknown = JSON.parse(content);
    return isRecord(parsed) ? parsed : undefined;
  } catch {
    return undefined;
  }
}

function normaliseSnapshot(raw: JsonObject): BundleSnapshot {
  const sender = own(raw, 'sender');
  const senderId = firstId(raw, ['sender_id', 'user_id']);
  const metadata = own(raw, 'metadata');
  const content = ownFirst(raw, ['content', 'text', 'url']);
  return {
    id: firstId(raw, ['id', 'message_id']),
    senderId,
    senderName:
      firstText(raw, ['sender_name', 'sender_display_name', 'author_name']) ??
      firstText(sender, ['nickname', 'username']) ??
      (senderId !== undefined ? `用户 ${senderId}` : '未知用户'),
    avatarUrl: firstText(raw, ['sender_avatar_url', 'senderAvatarUrl', 'avatar_url']) ?? firstText(sender, ['avatar_url']),
    type: snapshotType(own(raw, 'type')),
    content: str(content) ?? '',
    createdAt: firstText(raw, ['created_at', 'time']),
    metadata: isRecord(metadata) ? metadata : undefined,
  };
}

/** Title, note, count and snapshots of a forwarded bundle; broken data gives an empty bundle. */
export function forwardBundle(message: Message): ForwardBundle {
  const data = bundleData(message);
  const rawList = ['snapshots', 'messages', 'items', 'forwarded_messages']
    .map((key) => own(data, key))
    .find((value) => Array.isArray(value));
  const snapshots = list(rawList).filter(isRecord).map(normaliseSnapshot);
  const conversationType = firstText(data, ['source_conversation_type', 'conversation_type']);
  const title =
    firstText(data, ['title', 'source_title', 'sourceTitle']) ??
    (conversationType === 'direct' ? '聊天记录' : '群聊的聊天记录');
  const declared = ['count', 'message_count', 'total']
    .map((key) => finiteNumber(own(data, key)))
    .find((value) => value !== undefined && value > 0);
  return {
    title,
    note: firstText(data, ['note']),
    count: declared !== undefined ? Math.floor(declared) : snapshots.length,
    snapshots,
  };
}

/** A snapshot as a message record, so that its body is drawn by the same rules as a row. */
export function snapshotMessage(snapshot: BundleSnapshot, position: number): Message {
  return {
    id: snapshot.id ?? -(position + 1),
    sender_id: snapshot.senderId ?? null,
    sender: { id: snapshot.senderId, nickname: snapshot.senderName, avatar_url: snapshot.avatarUrl ?? null },
    type: snapshot.type,
    content: snapshot.content,
    metadata: snapshot.metadata ?? null,
    created_at: snapshot.createdAt,
  };
}
