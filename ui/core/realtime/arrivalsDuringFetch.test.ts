import { QueryClient } from '@tanstack/react-query';
import { describe, expect, it } from 'vitest';
import type { Message } from '../records/types';
import { replayAfterFetch } from './arrivalsDuringFetch';
import { insertMessage, isMessagePages, patchMessage, type MessagePages } from './messageCache';

const KEY = ['messages', 5] as const;
const message = (id: number): Message & { id: number } => ({ id, conversation_id: 5, content: `m${id}` });

/** Starts a fetch of the messages whose answer the test hands over later. */
function startFetch(client: QueryClient) {
  let answer!: (pages: MessagePages) => void;
  let fail!: (error: Error) => void;
  const done = client
    .fetchQuery({
      queryKey: KEY,
      retry: false,
      queryFn: () =>
        new Promise<MessagePages>((resolve, reject) => {
          answer = resolve;
          fail = reject;
        }),
    })
    .catch(() => undefined);
  return { answer: (pages: MessagePages) => (answer(pages), done), fail: (error: Error) => (fail(error), done) };
}

const ids = (client: QueryClient) => client.getQueryData<MessagePages>(KEY)?.pages.map((page) => page.map((m) => m.id));

describe('live changes that arrive while the messages are fetched', () => {
  it('are merged into the answer of a first load that missed them', async () => {
    const client = new QueryClient();
    const fetch = startFetch(client);
    replayAfterFetch(client, KEY, isMessagePages, (pages) => insertMessage(pages, message(12)));
    replayAfterFetch(client, KEY, isMessagePages, (pages) => insertMessage(pages, message(13)));
    await fetch.answer({ pages: [[message(10), message(11)]], pageParams: [null] });
    expect(ids(client)).toEqual([[10, 11, 12, 13]]);
  });

  it('are not doubled when the answer already holds them', async () => {
    const client = new QueryClient();
    const fetch = startFetch(client);
    replayAfterFetch(client, KEY, isMessagePages, (pages) => insertMessage(pages, message(11)));
    await fetch.answer({ pages: [[message(10), message(11)]], pageParams: [null] });
    expect(ids(client)).toEqual([[10, 11]]);
  });

  it('survive a refetch that replaces the cache they were already inserted into', async () => {
    const client = new QueryClient();
    client.setQueryData<MessagePages>(KEY, { pages: [[message(10)]], pageParams: [null] });
    const fetch = startFetch(client);
    client.setQueryData<MessagePages>(KEY, { pages: [[message(10), message(11)]], pageParams: [null] });
    replayAfterFetch(client, KEY, isMessagePages, (pages) => insertMessage(pages, message(11)));
    await fetch.answer({ pages: [[message(9), message(10)]], pageParams: [null] });
    expect(ids(client)).toEqual([[9, 10, 11]]);
  });

  it('go into the old cache when the fetch fails, and nowhere when there is none', async () => {
    const kept = new QueryClient();
    kept.setQueryData<MessagePages>(KEY, { pages: [[message(10)]], pageParams: [null] });
    const refetch = startFetch(kept);
    replayAfterFetch(kept, KEY, isMessagePages, (pages) => insertMessage(pages, message(11)));
    await refetch.fail(new Error('offline'));
    expect(ids(kept)).toEqual([[10, 11]]);

    const empty = new QueryClient();
    const load = startFetch(empty);
    replayAfterFetch(empty, KEY, isMessagePages, (pages) => insertMessage(pages, message(11)));
    await load.fail(new Error('offline'));
    expect(ids(empty)).toBeUndefined();
  });

  it('patch a message again when the answer was read before the patch', async () => {
    const client = new QueryClient();
    const fetch = startFetch(client);
    replayAfterFetch(client, KEY, isMessagePages, (pages) => patchMessage(pages, 10, (m) => ({ ...m, recalled_at: '2024-05-01T09:00:00Z' })));
    await fetch.answer({ pages: [[message(10), message(11)]], pageParams: [null] });
    expect(client.getQueryData<MessagePages>(KEY)!.pages[0].map((m) => Boolean(m.recalled_at))).toEqual([true, false]);
  });

  it('are not held when no fetch runs', async () => {
    const client = new QueryClient();
    client.setQueryData<MessagePages>(KEY, { pages: [[message(10)]], pageParams: [null] });
    replayAfterFetch(client, KEY, isMessagePages, (pages) => insertMessage(pages, message(11)));
    const fetch = startFetch(client);
    await fetch.answer({ pages: [[message(10)]], pageParams: [null] });
    expect(ids(client)).toEqual([[10]]);
  });
});
