import { describe, expect, it } from 'vitest';
import { createQueryClient } from './queryClient';
import { shareListEntries, shareMessagePages } from './structuralSharing';

const conversation = (id: number, text = `m${id}`) => ({ id, unread_count: 0, last_message: { id: id * 10, content: text } });

describe('sharing the conversation list', () => {
  const before = [conversation(1), conversation(2), conversation(3)];

  it('keeps the old list when the new one holds equal entries', () => {
    expect(shareListEntries(before, before.map((entry) => structuredClone(entry)))).toBe(before);
    expect(shareListEntries(before, [...before])).toBe(before);
  });

  it('keeps every unchanged entry, moved or not, and takes the changed one with its unchanged parts', () => {
    const changed = { ...before[2], unread_count: 1, last_message: { ...before[2].last_message } };
    const next = shareListEntries(before, [changed, before[0], before[1]]) as ReturnType<typeof conversation>[];
    expect(next).not.toBe(before);
    expect(next[0]).toEqual(changed);
    expect(next[0].last_message).toBe(before[2].last_message);
    expect(next[1]).toBe(before[0]);
    expect(next[2]).toBe(before[1]);
  });

  it('reuses an equal entry from a fetched answer even when its nested parts are new objects', () => {
    const answer = [structuredClone(before[1]), structuredClone(before[0]), { ...conversation(3, 'new') }];
    const next = shareListEntries(before, answer) as ReturnType<typeof conversation>[];
    expect(next[0]).toBe(before[1]);
    expect(next[1]).toBe(before[0]);
    expect(next[2]).not.toBe(before[2]);
    expect(next[2].last_message.content).toBe('new');
  });

  it('falls back to deep sharing for anything that is not a list', () => {
    expect(shareListEntries(undefined, before)).toBe(before);
    const value = { a: { b: 1 } };
    expect(shareListEntries(value, structuredClone(value))).toBe(value);
  });
});

describe('sharing message pages', () => {
  const message = (id: number, content = `m${id}`) => ({ id, content, reactions: [{ emoji: '👍', count: 1 }] });
  const before = { pages: [[message(3), message(4)], [message(1), message(2)]], pageParams: [null, { before: 3 }] };

  it('keeps the old value when nothing changed, and untouched pages when one did', () => {
    expect(shareMessagePages(before, structuredClone(before))).toBe(before);
    const next = shareMessagePages(before, { ...before, pages: [[...before.pages[0], message(5)], before.pages[1]] }) as typeof before;
    expect(next).not.toBe(before);
    expect(next.pages[1]).toBe(before.pages[1]);
    expect(next.pages[0][0]).toBe(before.pages[0][0]);
    expect(next.pageParams).toBe(before.pageParams);
  });

  it('finds an equal message on another page of the old value', () => {
    const next = shareMessagePages(before, { pages: [[structuredClone(message(2)), message(3, 'edited')]], pageParams: [null] }) as typeof before;
    expect(next.pages[0][0]).toBe(before.pages[1][1]);
    expect(next.pages[0][1].content).toBe('edited');
  });
});

describe('the page cache', () => {
  it('shares the conversation list and the messages by entry', () => {
    const client = createQueryClient();
    const list = [conversation(1), conversation(2)];
    client.setQueryData(['conversations'], list);
    const moved = { ...list[1], unread_count: 2 };
    client.setQueryData(['conversations'], [moved, list[0]]);
    const cached = client.getQueryData<unknown[]>(['conversations'])!;
    expect(cached[0]).toEqual(moved);
    expect(cached[1]).toBe(list[0]);
    client.setQueryData(['conversations'], structuredClone(cached));
    expect(client.getQueryData(['conversations'])).toBe(cached);

    const pages = { pages: [[{ id: 1 }]], pageParams: [null] };
    client.setQueryData(['messages', 4], pages);
    client.setQueryData(['messages', 4], structuredClone(pages));
    expect(client.getQueryData(['messages', 4])).toBe(pages);
  });
});
