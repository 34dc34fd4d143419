import type { Message } from '../../core/records/types';
import { isRecord, list, own, type JsonObject } from './guards';
import { contentOf, isBotSender, metadataOf, typeOf } from './messageBasics';

export interface MessageElement {
  kind: string;
  attrs: JsonObject;
  content?: string;
  /** Position among the recognised elements (the interaction's `element_index`), -1 for others. */
  index: number;
}

/** Kinds that make a bot text message an element message. */
export const BOT_ELEMENT_KINDS: ReadonlySet<string> = new Set([
  'text', 'plain', 'at', 'mention', 'at_all', 'mention_all', 'markdown', 'md', 'br', 'button', 'btn', 'link',
]);

export const COMPONENT_KINDS: ReadonlySet<string> = new Set(['button', 'btn', 'link']);

/** Elements drawn elsewhere (quote block, picture grid) besides the drawn kinds above. */
export const KNOWN_ELEMENT_KINDS: ReadonlySet<string> = new Set([
  ...BOT_ELEMENT_KINDS, 'quote', 'img', 'image', 'sticker', 'face',
]);

const EMPTY_ATTRS: JsonObject = Object.freeze(Object.create(null) as JsonObject);

/** The element list of a message: objects only, kinds lower-cased with "-" as "_". */
export function messageElements(message: Message): MessageElement[] {
  const elements: MessageElement[] = [];
  let recognised = 0;
  for (const raw of list(own(metadataOf(message), 'elements'))) {
    if (!isRecord(raw)) continue;
    const rawKind = typeof own(raw, 'type') === 'string' ? own(raw, 'type') : own(raw, 'name');
    if (typeof rawKind !== 'string') continue;
    const attrs = own(raw, 'attrs');
    const content = own(raw, 'content');
    const kind = rawKind.toLowerCase().replace(/-/g, '_');
    elements.push({
      kind,
      attrs: isRecord(attrs) ? attrs : EMPTY_ATTRS,
      content: typeof content === 'string' ? content : undefined,
      index: KNOWN_ELEMENT_KINDS.has(kind) ? recognised++ : -1,
    });
  }
  return elements;
}

function isBotText(message: Message): boolean {
  return isBotSender(message) && typeOf(message) === 'text';
}

export function isBotElementMessage(message: Message, elements = messageElements(message)): boolean {
  return isBotText(message) && elements.some((element) => BOT_ELEMENT_KINDS.has(element.kind));
}

function isMarkdownElement(element: MessageElement): boolean {
  return element.kind === 'markdown' || element.kind === 'md';
}

export function isBotMarkdownMessage(message: Message, elements = messageElements(message)): boolean {
  if (!isBotText(message)) return false;
  return own(metadataOf(message), 'markdown') === true || elements.some(isMarkdownElement);
}

/** Markdown source: the non-empty markdown element contents, else the message content. */
export function markdownSource(message: Message, elements = messageElements(message)): string {
  const parts = elements.filter(isMarkdownElement).map((element) => element.content ?? '').filter(Boolean);
  return parts.length > 0 ? parts.join('\n') : contentOf(message);
}
