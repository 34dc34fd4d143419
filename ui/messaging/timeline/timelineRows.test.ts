import { describe, expect, it } from 'vitest';
import type { PendingEntry } from './pendingSource';
import { message, messages } from './testMessages';
import { buildRows } from './timelineRows';

const entry = (nonce: string, id: number, serverId: number | null, status: PendingEntry['status'] = 'sending'): PendingEntry => ({
  nonce,
  conversationId: 7,
  message: message(id, { sender_id: 1, client_nonce: nonce }),
  status,
  error: null,
  serverId,
  startedAt: 0,
});

describe('timeline rows', () => {
  const nonces = new Map([[12, 'c-b']]);
  const nonceOf = (id: number) => nonces.get(id);

  it.each<[string, number[], number | null, PendingEntry[], string[]]>([
    ['server messages keyed by id', [10, 11], null, [], ['10', '11']],
    ['pending copies follow the server messages', [10, 11], null, [entry('c-a', -1, null), entry('c-c', -2, null, 'failed')], ['10', '11', 'n:c-a', 'n:c-c']],
    ['a server copy that replaced a pending one keeps the pending key, and the copy goes', [10, 11, 12], null, [entry('c-b', -1, 12, 'sent')], ['10', '11', 'n:c-b']],
    ['a sent copy stays until its server copy is in the list', [10, 11], null, [entry('c-b', -1, 12, 'sent')], ['10', '11', 'n:c-b']],
    ['a detached list shows no pending copies', [10, 11], 11, [entry('c-a', -1, null)], ['10', '11']],
  ])('%s', (_, shown, anchor, pending, keys) => {
    expect(buildRows(messages(shown), anchor, pending, nonceOf).map((row) => row.key)).toEqual(keys);
  });

  it('marks pending rows with their entry', () => {
    const rows = buildRows(messages([10]), null, [entry('c-a', -1, null, 'failed')], nonceOf);
    expect(rows[1].pending?.status).toBe('failed');
    expect(rows[0].pending).toBeNull();
  });
});
