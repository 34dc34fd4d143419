import type { Message } from '../../core/records/types';
import { integer, isRecord, own, type JsonObject } from './guards';
import { metadataOf } from './messageBasics';

export type ShareCardType = 'group' | 'post' | 'bot' | 'user' | 'teamup' | 'task';

export interface ShareCard {
  type: ShareCardType;
  /** The card payload; fields beyond the required ones are read defensively by the card. */
  data: JsonObject;
}

const REQUIRED: Record<ShareCardType, { integers: string[]; strings: string[] }> = {
  group: { integers: ['conversation_id'], strings: ['title'] },
  post: { integers: ['post_id', 'author_id'], strings: ['author_name'] },
  bot: { integers: ['bot_id', 'user_id'], strings: ['name'] },
  user: { integers: ['user_id'], strings: ['name'] },
  teamup: { integers: ['profile_id', 'user_id'], strings: ['name'] },
  task: { integers: ['task_id'], strings: ['title'] },
};

function isShareCardType(value: unknown): value is ShareCardType {
  return typeof value === 'string' && Object.prototype.hasOwnProperty.call(REQUIRED, value);
}

/** The share card of a message, accepted only when its required fields have the right types. */
export function shareCardOf(message: Message): ShareCard | null {
  const card = own(metadataOf(message), 'share_card');
  if (!isRecord(card)) return null;
  const type = own(card, 'type');
  if (!isShareCardType(type)) return null;
  const { integers, strings } = REQUIRED[type];
  if (integers.some((key) => integer(own(card, key)) === undefined)) return null;
  if (strings.some((key) => typeof own(card, key) !== 'string')) return null;
  return { type, data: card };
}
