// The rows of the list: the server messages shown, then (attached only) the pending own copies
// whose server copy is not in the list yet. A row replacing a pending copy keeps its "n:" key.
import type { Message } from '../../core/records/types';
import type { ServerMessage } from './messagePages';
import type { PendingEntry } from './pendingSource';

export interface TimelineRow {
  key: string;
  message: Message;
  pending: PendingEntry | null;
}

export type RowMaker = (key: string, message: Message, pending: PendingEntry | null) => TimelineRow;

const makeRow: RowMaker = (key, message, pending) => ({ key, message, pending });

export function rowKeyFor(id: number, nonceOf: (id: number) => string | undefined): string {
  const nonce = nonceOf(id);
  return nonce ? `n:${nonce}` : String(id);
}

export function buildRows(
  shown: readonly ServerMessage[],
  anchor: number | null,
  pending: readonly PendingEntry[],
  nonceOf: (id: number) => string | undefined,
  make: RowMaker = makeRow,
): TimelineRow[] {
  const rows = shown.map((message) => make(rowKeyFor(message.id, nonceOf), message, null));
  if (anchor !== null || pending.length === 0) return rows;
  const ids = new Set(shown.map((message) => message.id));
  for (const entry of pending) {
    if (entry.serverId !== null && ids.has(entry.serverId)) continue;
    rows.push(make(`n:${entry.nonce}`, entry.message, entry));
  }
  return rows;
}
