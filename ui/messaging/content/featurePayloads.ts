// Detection and summaries of the community payloads that ride on messages; their cards are
// drawn by the features that own them.
import type { Message } from '../../core/records/types';
import { integer, isRecord, own, recordId, str, text, type JsonObject } from './guards';
import { metadataOf } from './messageBasics';

function payload(message: Message, key: string): JsonObject | undefined {
  const value = own(metadataOf(message), key);
  return isRecord(value) ? value : undefined;
}

export function pollOf(message: Message): JsonObject | undefined {
  return payload(message, 'poll');
}

/** A red-packet payload is valid only with an integer id. */
export function redPacketOf(message: Message): JsonObject | undefined {
  const packet = payload(message, 'red_packet');
  return packet && integer(own(packet, 'id')) !== undefined ? packet : undefined;
}

export function redPacketSummary(packet: JsonObject): string {
  const greeting = text(own(packet, 'greeting')) ?? '恭喜发财';
  const exclusive = recordId(own(packet, 'target_user_id')) !== undefined;
  const chain = text(own(packet, 'chain_text')) !== undefined;
  const label = `${exclusive ? '专属' : ''}${chain ? '接龙' : ''}红包`;
  return `[${label}] ${greeting}`;
}

export function fileOf(message: Message): JsonObject | undefined {
  const file = payload(message, 'file');
  return file && typeof own(file, 'id') === 'number' && typeof own(file, 'name') === 'string' ? file : undefined;
}

export function taskEventOf(message: Message): JsonObject | undefined {
  const event = payload(message, 'task_event');
  return event && typeof own(event, 'task_id') === 'number' && typeof own(event, 'title') === 'string'
    ? event
    : undefined;
}

export interface GiftPayload {
  id: number;
  kind: 'gift' | 'item';
  name: string;
  category?: string;
  icon?: string;
  count: number;
  recipientId: number;
  recipientName: string;
  note?: string;
}

/** The gift payload when it follows the gift rules, else undefined (the row becomes text). */
export function giftOf(message: Message): GiftPayload | undefined {
  const gift = payload(message, 'gift');
  const id = integer(own(gift, 'id'));
  const toUser = own(gift, 'to_user');
  const recipientId = recordId(own(toUser, 'id'));
  if (!gift || id === undefined || recipientId === undefined) return undefined;
  const kind = own(gift, 'kind') === 'item' ? 'item' : 'gift';
  const rawCount = own(gift, 'count');
  const count = rawCount === undefined || rawCount === null ? 1 : integer(rawCount);
  if (count === undefined || count < 1) return undefined;
  const recipientName = text(own(toUser, 'display_name')) ?? `用户 ${recipientId}`;
  const note = text(own(gift, 'message'));
  if (kind === 'item') {
    const item = own(gift, 'item');
    if (!text(own(item, 'sku'))) return undefined;
    const category = str(own(item, 'category'));
    return { id, kind, name: text(own(item, 'name')) ?? '装扮', category, count: 1, recipientId, recipientName, note };
  }
  const entry = own(gift, 'gift');
  if (!text(own(entry, 'key'))) return undefined;
  const icon = str(own(entry, 'icon'));
  return { id, kind, name: text(own(entry, 'name')) ?? '礼物', icon, count, recipientId, recipientName, note };
}

export function giftLabel(gift: GiftPayload): string {
  if (gift.kind === 'item') {
    const prefix = gift.category === 'frame' ? '头像框' : gift.category === 'bubble' ? '气泡' : '装扮';
    return `${prefix}「${gift.name}」`;
  }
  return gift.count > 1 ? `${gift.name} ×${gift.count}` : gift.name;
}

export function giftSummary(gift: GiftPayload | undefined): string {
  return gift ? `[礼物] 送给 ${gift.recipientName} ${giftLabel(gift)}` : '[礼物]';
}
