// The conversation's message cache as an infinite query: page 0 the newest, older pages appended.
import { infiniteQueryOptions } from '@tanstack/react-query';
import { queryKeys } from '../../core/state/queryKeys';
import { isWindowParam, olderCursor, sortedMessages, type MessagePageParam, type ServerMessage } from './messagePages';
import { fetchMessageContext, fetchMessagePage } from './timelineApi';

export async function loadMessagePage(conversationId: number, param: MessagePageParam, signal?: AbortSignal): Promise<ServerMessage[]> {
  if (isWindowParam(param)) {
    // A window is refetched as the same window (the server takes at most 100 on each side).
    const before = Math.min(100, param.before);
    const after = Math.min(100, param.after);
    return sortedMessages(await fetchMessageContext(conversationId, param.target, { before, after }, signal));
  }
  return sortedMessages(await fetchMessagePage(conversationId, param, signal));
}

export function messagesQuery(conversationId: number) {
  return infiniteQueryOptions({
    queryKey: queryKeys.messages(conversationId),
    queryFn: ({ pageParam, signal }) => loadMessagePage(conversationId, pageParam, signal),
    initialPageParam: null as MessagePageParam,
    getNextPageParam: (oldestPage: ServerMessage[], _pages: ServerMessage[][], oldestParam: MessagePageParam) =>
      olderCursor(oldestPage, oldestParam),
  });
}
