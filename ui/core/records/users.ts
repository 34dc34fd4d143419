import { isId } from './ids';
import type { SignedInUser, User } from './types';

/** The shape a record must have to be taken as the signed-in user. */
export function isSignedInUser(value: unknown): value is SignedInUser {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return false;
  const record = value as Record<string, unknown>;
  return (
    typeof record.id === 'number' &&
    typeof record.username === 'string' &&
    (record.email === undefined || record.email === null || typeof record.email === 'string')
  );
}

/** A user record as embedded in lists: numeric id and string username. */
export function isUserRecord(value: unknown): value is SignedInUser {
  if (typeof value !== 'object' || value === null) return false;
  const record = value as Record<string, unknown>;
  return isId(record.id) && typeof record.username === 'string';
}

function nonEmpty(value: unknown): string | null {
  return typeof value === 'string' && value !== '' ? value : null;
}

/** Nickname, else username, else the caller's fallback ("WexaChat" by default). */
export function displayName(user: User | null | undefined, fallback = 'WexaChat'): string {
  return nonEmpty(user?.nickname) ?? nonEmpty(user?.username) ?? fallback;
}

/** Display name with the fallback "用户 {id}" where the id is known. */
export function displayNameOrId(user: User | null | undefined, id?: number | null): string {
  const known = isId(id) ? id : isId(user?.id) ? user.id : null;
  return displayName(user, known === null ? '用户' : `用户 ${known}`);
}

/** Users who opted out of typing notices say so explicitly; missing counts as sharing. */
export function sharesTyping(user: User | null | undefined): boolean {
  return user?.share_typing !== false;
}

export function isTaskAssistant(user: User | null | undefined): boolean {
  return user?.is_bot === true && user.username === 'task_assistant';
}
