import type { Message } from '../../core/records/types';
import { messageElements } from './elements';
import { firstText, list, own } from './guards';
import { contentOf, metadataOf, typeOf } from './messageBasics';

/** More pictures than this in one message are not drawn. */
export const MAX_MESSAGE_IMAGES = 100;

/** Picture addresses of a message, duplicates removed in first-seen order. */
export function messageImages(message: Message): string[] {
  if (typeOf(message) === 'image') {
    const address = contentOf(message).trim();
    return address ? [address] : [];
  }
  const found = new Set<string>();
  const add = (address: string | undefined) => {
    if (address && found.size < MAX_MESSAGE_IMAGES) found.add(address);
  };
  for (const entry of list(own(metadataOf(message), 'images'))) {
    if (typeof entry === 'string') add(entry.trim());
  }
  for (const element of messageElements(message)) {
    if (element.kind !== 'img' && element.kind !== 'image') continue;
    add(firstText(element.attrs, ['src', 'url']) ?? element.content?.trim());
  }
  return [...found];
}
