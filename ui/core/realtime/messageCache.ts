import type { Message } from '../records/types';

// Pure updates of a conversation's message cache: pages of messages, page 0 the newest,
// each page ascending by id (the shape of an infinite query). Untouched pages keep their identity.

export interface MessagePages {
  pages: Message[][];
  pageParams: unknown[];
}

export function isMessagePages(value: unknown): value is MessagePages {
  if (typeof value !== 'object' || value === null) return false;
  const pages = (value as { pages?: unknown }).pages;
  return Array.isArray(pages) && pages.every((page) => Array.isArray(page));
}

function firstId(page: Message[]): number | null {
  const id = page[0]?.id;
  return typeof id === 'number' ? id : null;
}

/** Index of the first message whose id is not below `id` (pages are sorted by id). */
function lowerBound(page: Message[], id: number): number {
  let low = 0;
  let high = page.length;
  while (low < high) {
    const mid = (low + high) >> 1;
    const midId = page[mid]?.id;
    if (typeof midId === 'number' && midId < id) low = mid + 1;
    else high = mid;
  }
  return low;
}

function withPage(cache: MessagePages, index: number, page: Message[]): MessagePages {
  const pages = cache.pages.slice();
  pages[index] = page;
  return { ...cache, pages };
}

function mergeInto(page: Message[], message: Message & { id: number }): Message[] {
  const at = lowerBound(page, message.id);
  const next = page.slice();
  if (page[at]?.id === message.id) next[at] = { ...page[at], ...message };
  else next.splice(at, 0, message);
  return next;
}

/**
 * Inserts a live message: an older message goes into the loaded page whose range covers it
 * and is dropped when it is older than every loaded page; any other goes into page 0.
 */
export function insertMessage(cache: MessagePages, message: Message & { id: number }): MessagePages {
  if (cache.pages.length === 0) return cache;
  const newestFirst = firstId(cache.pages[0]);
  if (newestFirst === null || message.id >= newestFirst) {
    return withPage(cache, 0, mergeInto(cache.pages[0], message));
  }
  for (let index = 1; index < cache.pages.length; index += 1) {
    const first = firstId(cache.pages[index]);
    if (first !== null && message.id >= first) return withPage(cache, index, mergeInto(cache.pages[index], message));
  }
  return cache;
}

/** Applies `patch` to the cached message with that id; unchanged when it is not loaded. */
export function patchMessage(
  cache: MessagePages,
  messageId: number,
  patch: (message: Message) => Message,
): MessagePages {
  for (let index = 0; index < cache.pages.length; index += 1) {
    const page = cache.pages[index];
    const at = lowerBound(page, messageId);
    if (page[at]?.id !== messageId) continue;
    const patched = patch(page[at]);
    if (patched === page[at]) return cache;
    const nextPage = page.slice();
    nextPage[at] = patched;
    return withPage(cache, index, nextPage);
  }
  return cache;
}
