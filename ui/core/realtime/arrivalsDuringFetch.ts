import type { Query, QueryClient, QueryKey } from '@tanstack/react-query';
import type { Message } from '../records/types';
import { insertMessage, isMessagePages } from './messageCache';

// A fetch of a conversation's messages replaces the whole cache when its answer lands. A live
// message that arrives meanwhile may be missing from that answer (the server read the page before
// the message was stored), so it is kept here and merged again once the fetch has settled.

type LiveMessage = Message & { id: number };

const held = new WeakMap<Query, LiveMessage[]>();

/** Holds `message` for the messages query under `queryKey` when that query is fetching now. */
export function holdWhileFetching(queryClient: QueryClient, queryKey: QueryKey, message: LiveMessage): void {
  const cache = queryClient.getQueryCache();
  const query = cache.find({ queryKey, exact: true });
  if (!query || query.state.fetchStatus !== 'fetching') return;
  const waiting = held.get(query);
  if (waiting) {
    waiting.push(message);
    return;
  }
  held.set(query, [message]);
  const unsubscribe = cache.subscribe((event) => {
    if (event.query !== query) return;
    if (event.type === 'removed') {
      held.delete(query);
      unsubscribe();
      return;
    }
    if (query.state.fetchStatus === 'fetching') return;
    const messages = held.get(query) ?? [];
    held.delete(query);
    unsubscribe();
    const data = query.state.data;
    if (!isMessagePages(data)) return;
    const next = messages.reduce(insertMessage, data);
    if (next !== data) queryClient.setQueryData(queryKey, next);
  });
}
