// The shape of a conversation's message cache and the pure steps that reshape it.
// Pages are newest first and each page ascends by id (the shape the realtime handler updates).
import type { InfiniteData } from '@tanstack/react-query';
import { isMessageRecord } from '../../core/records/messages';
import type { Message } from '../../core/records/types';
import { PAGE_SIZE } from './constants';

export type ServerMessage = Message & { id: number };

/**
 * A page that is a window around a message rather than the newest page or an older page.
 * Refetching it asks for the same window; `olderExhausted` says whether anything older exists.
 */
export interface WindowParam {
  kind: 'window';
  target: number;
  before: number;
  after: number;
  olderExhausted: boolean;
}

/** null: the newest page; a number: the page before that id; else a window. */
export type MessagePageParam = null | number | WindowParam;

export type MessageCache = InfiniteData<ServerMessage[], MessagePageParam>;

export function isWindowParam(value: unknown): value is WindowParam {
  return typeof value === 'object' && value !== null && (value as WindowParam).kind === 'window';
}

/** True when the cached pages hold a window around a message (a detached view), not the newest messages. */
export function isWindowCache(cache: MessageCache | undefined): boolean {
  return cache !== undefined && isWindowParam(cache.pageParams[0]);
}

/** The valid messages of an answer, ascending by id without duplicates. */
export function sortedMessages(answer: readonly unknown[]): ServerMessage[] {
  const byId = new Map<number, ServerMessage>();
  for (const entry of answer) {
    if (isMessageRecord(entry) && entry.id > 0) byId.set(entry.id, entry);
  }
  return [...byId.values()].sort((a, b) => a.id - b.id);
}

/**
 * The id to page back from, or undefined when nothing older exists: a page of fewer than
 * `PAGE_SIZE` messages is the oldest; a window knows from its own request.
 */
export function olderCursor(oldestPage: readonly ServerMessage[], param: MessagePageParam | undefined): number | undefined {
  const first = oldestPage[0]?.id;
  if (typeof first !== 'number') return undefined;
  if (isWindowParam(param)) return param.olderExhausted ? undefined : first;
  return oldestPage.length < PAGE_SIZE ? undefined : first;
}

export function cacheOlderCursor(cache: MessageCache | undefined): number | undefined {
  if (!cache || cache.pages.length === 0) return undefined;
  const last = cache.pages.length - 1;
  return olderCursor(cache.pages[last], cache.pageParams[last]);
}

/** All cached messages, oldest first; overlapping pages are merged. */
export function flattenPages(cache: MessageCache | undefined): ServerMessage[] {
  if (!cache) return [];
  const out: ServerMessage[] = [];
  let ordered = true;
  for (let index = cache.pages.length - 1; index >= 0; index -= 1) {
    for (const message of cache.pages[index]) {
      const last = out[out.length - 1];
      if (last && message.id <= last.id) ordered = false;
      out.push(message);
    }
  }
  return ordered ? out : sortedMessages(out);
}

/** The server messages the list shows: all of them while attached, up to the anchor while detached. */
export function visibleServerMessages(all: readonly ServerMessage[], anchor: number | null): ServerMessage[] {
  if (anchor === null) return all as ServerMessage[];
  let end = all.length;
  while (end > 0 && all[end - 1].id > anchor) end -= 1;
  return end === all.length ? (all as ServerMessage[]) : all.slice(0, end);
}

/** A cache of one page. */
export function singlePage(messages: ServerMessage[], param: MessagePageParam): MessageCache {
  return { pages: [messages], pageParams: [param] };
}

/** Counts the messages below an id (the part of a window that lies before its target). */
export function countBelow(messages: readonly ServerMessage[], id: number): number {
  let count = 0;
  for (const message of messages) if (message.id < id) count += 1;
  return count;
}

/** A window answer as one page: the param repeats the request and notes whether older messages remain. */
export function windowPage(messages: ServerMessage[], target: number, before: number, after: number): MessageCache {
  const olderExhausted = countBelow(messages, target) < before;
  return singlePage(messages, { kind: 'window', target, before, after, olderExhausted });
}

export interface NewerMerge {
  cache: MessageCache;
  /** The new anchor; null when the list reached the newest messages and is attached again. */
  anchor: number | null;
}

/**
 * Merges newer messages of a detached list into one page. Fewer than a full step means the
 * newest messages are loaded, so the list attaches (live messages that arrived meanwhile show).
 */
export function mergeNewer(cache: MessageCache, anchor: number, received: readonly unknown[], step: number): NewerMerge {
  const newer = sortedMessages(received).filter((message) => message.id > anchor);
  const merged = sortedMessages([...flattenPages(cache), ...newer]);
  const nextAnchor = newer.length < step ? null : newer[newer.length - 1].id;
  const olderExhausted = cacheOlderCursor(cache) === undefined;
  // Attached again with a full page and more history: the page is an ordinary newest page.
  if (nextAnchor === null && !olderExhausted && merged.length >= PAGE_SIZE) return { cache: singlePage(merged, null), anchor: null };
  const newest = merged[merged.length - 1]?.id ?? anchor;
  const target = nextAnchor ?? newest;
  const param: WindowParam = { kind: 'window', target, before: Math.min(countBelow(merged, target), 100), after: 0, olderExhausted };
  return { cache: singlePage(merged, param), anchor: nextAnchor };
}
