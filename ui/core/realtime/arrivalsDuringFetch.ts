import type { Query, QueryClient, QueryKey } from '@tanstack/react-query';
import { isMessagePages, type MessagePages } from './messageCache';

// A fetch of a conversation's messages replaces the whole cache when its answer lands. A live
// change that arrives meanwhile (a new message, a recall, a reaction) may be missing from that
// answer, because the server read the page before the change was stored. Such changes are kept
// here and applied again once the fetch has settled; every change is absolute, so applying one
// to an answer that already holds it changes nothing.

export type CacheChange = (cache: MessagePages) => MessagePages;

const held = new WeakMap<Query, CacheChange[]>();

/** Keeps `change` for the messages query under `queryKey` when that query is fetching now. */
export function replayAfterFetch(queryClient: QueryClient, queryKey: QueryKey, change: CacheChange): void {
  const cache = queryClient.getQueryCache();
  const query = cache.find({ queryKey, exact: true });
  if (!query || query.state.fetchStatus !== 'fetching') return;
  const waiting = held.get(query);
  if (waiting) {
    waiting.push(change);
    return;
  }
  held.set(query, [change]);
  const unsubscribe = cache.subscribe((event) => {
    if (event.query !== query) return;
    if (event.type !== 'removed' && query.state.fetchStatus === 'fetching') return;
    const changes = held.get(query) ?? [];
    held.delete(query);
    unsubscribe();
    const data = query.state.data;
    if (event.type === 'removed' || !isMessagePages(data)) return;
    const next = changes.reduce((pages, apply) => apply(pages), data);
    if (next !== data) queryClient.setQueryData(queryKey, next);
  });
}
