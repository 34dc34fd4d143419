// Finding the first unread message when it is not displayed: a window around the last-read
// id, or else paging back until `count` messages are collected.
import {
  PAGE_SIZE,
  UNREAD_CONTEXT_AFTER,
  UNREAD_CONTEXT_BEFORE,
  UNREAD_MAX_REQUESTS,
} from './constants';
import { sortedMessages, type ServerMessage, type WindowParam } from './messagePages';
import type { UnreadSnapshot } from './unreadDivider';

export interface FirstUnreadFetchers {
  /** A window around a message (`before` and `after` counts). */
  context(messageId: number, before: number, after: number): Promise<unknown[]>;
  /** The page before an id, or the newest page for null. */
  olderPage(beforeId: number | null): Promise<unknown[]>;
}

export type FirstUnreadResult =
  | { kind: 'not-found' }
  | { kind: 'window'; messages: ServerMessage[]; param: WindowParam; targetId: number; knownId: number | null };

/** Requests fail by throwing; the caller shows one message for every failure. */
export async function locateFirstUnread(
  snapshot: UnreadSnapshot,
  shownServer: readonly ServerMessage[],
  attached: boolean,
  fetchers: FirstUnreadFetchers,
): Promise<FirstUnreadResult> {
  const { lastReadId, count } = snapshot;
  if (lastReadId !== null) {
    const messages = sortedMessages(await fetchers.context(lastReadId, UNREAD_CONTEXT_BEFORE, UNREAD_CONTEXT_AFTER));
    const target = messages.find((message) => message.id > lastReadId);
    if (!target) return { kind: 'not-found' };
    const older = messages.filter((message) => message.id < lastReadId).length;
    return {
      kind: 'window',
      messages,
      targetId: target.id,
      knownId: null,
      param: {
        kind: 'window',
        target: lastReadId,
        before: UNREAD_CONTEXT_BEFORE,
        after: UNREAD_CONTEXT_AFTER,
        olderExhausted: older < UNREAD_CONTEXT_BEFORE,
      },
    };
  }

  let collected: ServerMessage[] = attached ? shownServer.slice() : [];
  let exhausted = false;
  for (let request = 0; request < UNREAD_MAX_REQUESTS && collected.length < count && !exhausted; request += 1) {
    const cursor = collected[0]?.id ?? null;
    const page = sortedMessages(await fetchers.olderPage(cursor)).filter((message) => cursor === null || message.id < cursor);
    collected = [...page, ...collected];
    if (page.length < PAGE_SIZE) exhausted = true;
  }
  if (collected.length === 0) return { kind: 'not-found' };
  const targetIndex = Math.max(0, collected.length - count);
  const start = Math.max(0, targetIndex - UNREAD_CONTEXT_BEFORE);
  const messages = collected.slice(start, targetIndex + UNREAD_CONTEXT_AFTER);
  const target = collected[targetIndex];
  return {
    kind: 'window',
    messages,
    targetId: target.id,
    knownId: target.id,
    param: {
      kind: 'window',
      target: target.id,
      before: targetIndex - start,
      after: UNREAD_CONTEXT_AFTER - 1,
      olderExhausted: start === 0 && exhausted,
    },
  };
}
