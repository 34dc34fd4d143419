import type { Query, QueryClient, QueryKey } from '@tanstack/react-query';

// A fetch replaces the whole cached value when its answer lands. A live change that arrives
// meanwhile (a new message, a recall, a reaction) may be missing from that answer, because the
// server read it before the change was stored. Such changes are kept here and applied again once
// the fetch has settled; each change must leave an answer that already holds it as it is.

type HeldChange = (value: unknown) => unknown;

const held = new WeakMap<Query, HeldChange[]>();

/** Keeps `change` for the query under `queryKey` when that query is fetching now. */
export function replayAfterFetch<T>(
  queryClient: QueryClient,
  queryKey: QueryKey,
  isShape: (value: unknown) => value is T,
  change: (value: T) => T,
): void {
  const cache = queryClient.getQueryCache();
  const query = cache.find({ queryKey, exact: true });
  if (!query || query.state.fetchStatus !== 'fetching') return;
  const guarded: HeldChange = (value) => (isShape(value) ? change(value) : value);
  const waiting = held.get(query);
  if (waiting) {
    waiting.push(guarded);
    return;
  }
  held.set(query, [guarded]);
  const unsubscribe = cache.subscribe((event) => {
    if (event.query !== query) return;
    if (event.type !== 'removed' && query.state.fetchStatus === 'fetching') return;
    const changes = held.get(query) ?? [];
    held.delete(query);
    unsubscribe();
    if (event.type === 'removed') return;
    const data = query.state.data;
    if (data === undefined) return;
    const next = changes.reduce<unknown>((value, apply) => apply(value), data);
    if (next !== data) queryClient.setQueryData(queryKey, next as object);
  });
}
