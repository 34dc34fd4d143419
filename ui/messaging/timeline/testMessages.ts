// Small message fixtures for the timeline's table tests.
import type { ServerMessage } from './messagePages';

const BASE = Date.UTC(2024, 4, 1, 8, 0, 0);

/** Text messages with the given ids, one minute apart, from user 2 unless given. */
export function messages(ids: readonly number[], fields: Partial<ServerMessage> = {}): ServerMessage[] {
  return ids.map((id) => message(id, fields));
}

export function message(id: number, fields: Partial<ServerMessage> = {}): ServerMessage {
  return {
    id,
    conversation_id: 7,
    sender_id: 2,
    type: 'text',
    content: `m${id}`,
    created_at: new Date(BASE + id * 60_000).toISOString(),
    ...fields,
  };
}

export function range(from: number, to: number): number[] {
  const out: number[] = [];
  for (let id = from; id <= to; id += 1) out.push(id);
  return out;
}

export const ids = (list: readonly { id?: number }[]) => list.map((entry) => entry.id);
