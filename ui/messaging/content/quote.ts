import type { Message } from '../../core/records/types';
import { messageElements } from './elements';
import { firstId, firstText, isRecord, own, str, type JsonObject } from './guards';
import { metadataOf } from './messageBasics';

export type SnapshotType = 'text' | 'image' | 'voice' | 'forward_bundle' | 'system';

export interface MessageQuote {
  messageId?: number;
  senderId?: number;
  senderName: string;
  preview: string;
  type: SnapshotType;
  content?: string;
  createdAt?: string;
}

const KEPT_TYPES: ReadonlySet<string> = new Set(['image', 'voice', 'forward_bundle', 'system']);

/** Types other than the few drawn specially count as text. */
export function snapshotType(value: unknown): SnapshotType {
  return typeof value === 'string' && KEPT_TYPES.has(value) ? (value as SnapshotType) : 'text';
}

function readQuote(source: JsonObject, fromElement: boolean): MessageQuote | null {
  const preview = firstText(source, fromElement ? ['preview', 'content'] : ['preview']);
  if (!preview) return null;
  return {
    messageId: firstId(source, fromElement ? ['id', 'message_id', 'messageId'] : ['message_id', 'messageId']),
    senderId: firstId(source, ['sender_id', 'senderId']),
    senderName: firstText(source, fromElement ? ['sender_name', 'senderName', 'name'] : ['sender_name', 'senderName']) ?? '未知用户',
    preview,
    type: snapshotType(own(source, 'type')),
    content: str(own(source, 'content')),
    createdAt: firstText(source, ['created_at', 'createdAt']),
  };
}

/** The message this one replies to, from `metadata.quote` or a quote element; none without a preview. */
export function messageQuote(message: Message): MessageQuote | null {
  const quote = own(metadataOf(message), 'quote');
  if (isRecord(quote)) {
    const fromMetadata = readQuote(quote, false);
    if (fromMetadata) return fromMetadata;
  }
  for (const element of messageElements(message)) {
    if (element.kind !== 'quote') continue;
    const fromElement = readQuote(element.attrs, true);
    if (fromElement) return fromElement;
  }
  return null;
}
