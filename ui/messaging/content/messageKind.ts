import type { Message } from '../../core/records/types';
import { messageElements } from './elements';
import { fileOf, giftOf, pollOf, redPacketOf, taskEventOf } from './featurePayloads';
import { own } from './guards';
import { contentOf, isRecalled, metadataOf, typeOf } from './messageBasics';
import { shareCardOf } from './shareCard';

export type MessageKind =
  | 'recalled'
  | 'system'
  | 'image'
  | 'sticker'
  | 'voice'
  | 'forward_bundle'
  | 'poll'
  | 'red_packet'
  | 'gift'
  | 'file'
  | 'group_card'
  | 'post_card'
  | 'bot_card'
  | 'user_card'
  | 'teamup_card'
  | 'task_card'
  | 'task_event'
  | 'text';

/** A message is a sticker by its marker, a sticker/face element, or a sticker upload address. */
export function isSticker(message: Message): boolean {
  if (own(metadataOf(message), 'sticker') === true) return true;
  if (messageElements(message).some((element) => element.kind === 'sticker' || element.kind === 'face')) {
    return true;
  }
  return typeOf(message) === 'image' && contentOf(message).includes('/stickers/');
}

/** The kind of a message: the first rule that matches, in the order the timeline draws them. */
export function messageKind(message: Message): MessageKind {
  if (isRecalled(message)) return 'recalled';
  const type = typeOf(message);
  switch (type) {
    case 'system':
      return 'system';
    case 'image':
      return isSticker(message) ? 'sticker' : 'image';
    case 'voice':
      return 'voice';
    case 'forward_bundle':
      return 'forward_bundle';
  }
  if (type === 'poll' && pollOf(message)) return 'poll';
  if (type === 'red_packet' && redPacketOf(message)) return 'red_packet';
  if (type === 'gift' && giftOf(message)) return 'gift';
  if (fileOf(message)) return 'file';
  const card = shareCardOf(message);
  if (card) return `${card.type}_card`;
  if (taskEventOf(message)) return 'task_event';
  return 'text';
}
