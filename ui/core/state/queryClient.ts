import { QueryClient } from '@tanstack/react-query';

/** Defaults of every cache entry: fresh for 10 s, one retry, no refetch when the window regains focus. */
export const QUERY_DEFAULTS = {
  staleTime: 10_000,
  retry: 1,
  refetchOnWindowFocus: false,
} as const;

export function createQueryClient(): QueryClient {
  return new QueryClient({ defaultOptions: { queries: { ...QUERY_DEFAULTS } } });
}

/** The page's one server-data cache. */
export const queryClient = createQueryClient();
