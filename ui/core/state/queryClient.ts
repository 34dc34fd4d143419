import { QueryClient } from '@tanstack/react-query';
import { queryKeys } from './queryKeys';
import { shareListEntries, shareMessagePages } from './structuralSharing';

/** Defaults of every cache entry: fresh for 10 s, one retry, no refetch when the window regains focus. */
export const QUERY_DEFAULTS = {
  staleTime: 10_000,
  retry: 1,
  refetchOnWindowFocus: false,
} as const;

export function createQueryClient(): QueryClient {
  const client = new QueryClient({ defaultOptions: { queries: { ...QUERY_DEFAULTS } } });
  // The two caches that live events change many times a second share by entry.
  client.setQueryDefaults(queryKeys.conversations(), { structuralSharing: shareListEntries });
  client.setQueryDefaults(queryKeys.messagesAll(), { structuralSharing: shareMessagePages });
  return client;
}

/** The page's one server-data cache. */
export const queryClient = createQueryClient();
