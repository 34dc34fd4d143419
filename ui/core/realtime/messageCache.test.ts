import { describe, expect, it } from 'vitest';
import type { Message } from '../records/types';
import { insertMessage, patchMessage, type MessagePages } from './messageCache';

const page = (...ids: number[]): Message[] => ids.map((id) => ({ id, conversation_id: 1, content: `m${id}` }));
const cache = (): MessagePages => ({ pages: [page(50, 52, 54), page(30, 32, 34)], pageParams: [undefined, 50] });
const ids = (value: MessagePages) => value.pages.map((p) => p.map((m) => m.id));

describe('insertMessage', () => {
  it.each([
    ['a newer message goes to the end of page 0', 60, [[50, 52, 54, 60], [30, 32, 34]]],
    ['a gap inside page 0 is filled in order', 53, [[50, 52, 53, 54], [30, 32, 34]]],
    ['a message between pages joins the older page', 40, [[50, 52, 54], [30, 32, 34, 40]]],
    ['a message older than every page is dropped', 10, [[50, 52, 54], [30, 32, 34]]],
  ])('%s', (_name, id, expected) => {
    expect(ids(insertMessage(cache(), { id, conversation_id: 1 }))).toEqual(expected);
  });

  it('merges with the cached copy and leaves other pages untouched', () => {
    const before = cache();
    const after = insertMessage(before, { id: 52, conversation_id: 1, featured: true });
    expect(after.pages[0][1]).toEqual({ id: 52, conversation_id: 1, content: 'm52', featured: true });
    expect(after.pages[1]).toBe(before.pages[1]);
    expect(before.pages[0][1].featured).toBeUndefined();
  });

  it('uses page 0 when it is empty', () => {
    expect(ids(insertMessage({ pages: [[]], pageParams: [undefined] }, { id: 5 }))).toEqual([[5]]);
  });
});

describe('patchMessage', () => {
  it('patches the message wherever it is and keeps the cache when it is missing', () => {
    const before = cache();
    const after = patchMessage(before, 32, (m) => ({ ...m, recalled_at: 'now' }));
    expect(after.pages[1][1].recalled_at).toBe('now');
    expect(after.pages[0]).toBe(before.pages[0]);
    expect(patchMessage(before, 33, (m) => ({ ...m, recalled_at: 'now' }))).toBe(before);
  });
});
