import type { Message } from '../../core/records/types';
import { firstText, isRecord, own, recordId, type JsonObject } from './guards';

/** The message's metadata when it is an object; anything else counts as none. */
export function metadataOf(message: Message): JsonObject | undefined {
  const metadata = own(message, 'metadata');
  return isRecord(metadata) ? metadata : undefined;
}

export function contentOf(message: Message): string {
  const content = own(message, 'content');
  return typeof content === 'string' ? content : '';
}

export function typeOf(message: Message): string {
  const type = own(message, 'type');
  return typeof type === 'string' ? type : '';
}

export function isRecalled(message: Message): boolean {
  const recalledAt = own(message, 'recalled_at');
  return recalledAt !== undefined && recalledAt !== null && recalledAt !== '' && recalledAt !== false;
}

export function senderIdOf(message: Message): number | undefined {
  return recordId(own(message, 'sender_id')) ?? recordId(own(own(message, 'sender'), 'id'));
}

export function isBotSender(message: Message): boolean {
  return own(own(message, 'sender'), 'is_bot') === true;
}

/** Name shown for the sender of a message in its conversation. */
export function senderNameOf(message: Message): string {
  const sender = own(message, 'sender');
  const name =
    firstText(message, ['sender_display_name']) ?? firstText(sender, ['nickname', 'username']);
  if (name) return name;
  const id = senderIdOf(message);
  return id !== undefined ? `用户 ${id}` : '未知用户';
}
