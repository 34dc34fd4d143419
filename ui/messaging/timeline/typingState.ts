// Who is typing where: each notice keeps its user listed for a few seconds, a message from them ends it.
import { TYPING_MS } from './constants';

export interface TypingUser {
  userId: number;
  name: string;
  until: number;
}

/** Per conversation, the users typing, in order of their first notice. */
export type TypingMap = ReadonlyMap<number, readonly TypingUser[]>;

export function noteTyping(map: TypingMap, conversationId: number, userId: number, name: string, now: number): TypingMap {
  const users = map.get(conversationId) ?? [];
  const index = users.findIndex((user) => user.userId === userId);
  const entry = { userId, name, until: now + TYPING_MS };
  const nextUsers = index < 0 ? [...users, entry] : users.map((user, i) => (i === index ? entry : user));
  const next = new Map(map);
  next.set(conversationId, nextUsers);
  return next;
}

export function stopTyping(map: TypingMap, conversationId: number, userId: number): TypingMap {
  const users = map.get(conversationId);
  if (!users || !users.some((user) => user.userId === userId)) return map;
  const next = new Map(map);
  const rest = users.filter((user) => user.userId !== userId);
  if (rest.length > 0) next.set(conversationId, rest);
  else next.delete(conversationId);
  return next;
}

/** Drops the notices that ran out; the same map when none did. */
export function expireTyping(map: TypingMap, now: number): TypingMap {
  let next: Map<number, readonly TypingUser[]> | null = null;
  for (const [conversationId, users] of map) {
    const live = users.filter((user) => user.until > now);
    if (live.length === users.length) continue;
    next ??= new Map(map);
    if (live.length > 0) next.set(conversationId, live);
    else next.delete(conversationId);
  }
  return next ?? map;
}

/** The earliest time at which a notice runs out, or null. */
export function nextExpiry(map: TypingMap): number | null {
  let earliest: number | null = null;
  for (const users of map.values()) for (const user of users) if (earliest === null || user.until < earliest) earliest = user.until;
  return earliest;
}

/** "甲、乙 正在输入"; with more than three, "甲、乙 等 4 人正在输入". Empty for nobody. */
export function typingText(names: readonly string[]): string {
  if (names.length === 0) return '';
  if (names.length > 3) return `${names.slice(0, 2).join('、')} 等 ${names.length} 人正在输入`;
  return `${names.join('、')} 正在输入`;
}
