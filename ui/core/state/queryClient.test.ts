import { describe, expect, it } from 'vitest';
import { createQueryClient } from './queryClient';
import { queryKeys } from './queryKeys';

describe('server-data cache', () => {
  it('treats data as fresh for 10 s, retries once and ignores window focus', () => {
    const options = createQueryClient().getDefaultOptions().queries;
    expect(options).toMatchObject({ staleTime: 10_000, retry: 1, refetchOnWindowFocus: false });
  });

  it('covers every conversation with the one-element key prefix', () => {
    const client = createQueryClient();
    client.setQueryData(queryKeys.conversationMembers(1), ['a']);
    client.setQueryData(queryKeys.conversationMembers(2), ['b']);
    client.setQueryData(queryKeys.conversations(), []);
    expect(client.getQueriesData({ queryKey: queryKeys.conversationMembersAll() })).toHaveLength(2);
  });
});
