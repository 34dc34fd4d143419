import type { QueryClient, QueryKey } from '@tanstack/react-query';

/**
 * Replaces the cached data of one key when it has the expected shape and the update changes
 * it; an unchanged result writes nothing, so observers are not woken and freshness is kept.
 */
export function updateCached<T>(
  queryClient: QueryClient,
  queryKey: QueryKey,
  isShape: (value: unknown) => value is T,
  update: (value: T) => T,
): void {
  const current = queryClient.getQueryData(queryKey);
  if (!isShape(current)) return;
  const next = update(current);
  if (next !== current) queryClient.setQueryData(queryKey, next);
}

/** The same for every cached key under a prefix. */
export function updateAllCached(
  queryClient: QueryClient,
  prefix: QueryKey,
  update: (value: unknown) => unknown,
): void {
  for (const [queryKey, current] of queryClient.getQueriesData({ queryKey: prefix })) {
    if (current === undefined) continue;
    const next = update(current);
    if (next !== current) queryClient.setQueryData(queryKey, next);
  }
}

export function invalidate(queryClient: QueryClient, queryKey: QueryKey, exact = false): void {
  void queryClient.invalidateQueries({ queryKey, exact });
}
