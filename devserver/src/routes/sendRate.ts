// Sending limits: the server-wide limit per user and a group's own limit per member, per minute.
import type { App } from '../app';
import { HttpError } from '../http/errors';
import type { ConversationRow } from '../records/conversations';

const WINDOW_MS = 60_000;
const recent = new WeakMap<App, Map<string, number[]>>();

function hits(app: App, key: string, now: number): number[] {
  let table = recent.get(app);
  if (!table) {
    table = new Map();
    recent.set(app, table);
  }
  const list = (table.get(key) ?? []).filter((t) => t > now - WINDOW_MS);
  table.set(key, list);
  return list;
}

/** Counts one send, or refuses it with 429 when a limit is reached. */
export function checkSendRate(app: App, conv: ConversationRow, userId: number, now = Date.now()): void {
  const limit = app.config.sendRateLimitPerMinute;
  const all = hits(app, `user:${userId}`, now);
  if (limit > 0 && all.length >= limit) {
    throw new HttpError(429, `发送太频繁了：每分钟最多发送 ${limit} 条消息（at most ${limit} messages per minute）`, 'rate_limited');
  }
  const groupLimit = conv.type === 'group' ? conv.message_rate_limit_per_minute : 0;
  const inGroup = hits(app, `conv:${conv.id}:${userId}`, now);
  if (groupLimit > 0 && inGroup.length >= groupLimit) {
    throw new HttpError(429, `本群开启了发言限频：每分钟最多 ${groupLimit} 条（per minute）`, 'group_rate_limited');
  }
  all.push(now);
  inGroup.push(now);
}
