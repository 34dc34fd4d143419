import { resolveMediaUrl } from '../api/media';
import { isId } from './ids';
import { isTaskAssistant } from './users';
import type { User } from './types';

export const AVATAR_TONES = ['#3b6fe0', '#7a55d6', '#16907c', '#c57a12', '#d1456b', '#1b8fb5', '#4c9a2a', '#b34fc0'] as const;

/** Stable tone for a key: numbers by value, text by a small code-point hash. */
export function avatarTone(key: number | string): string {
  if (typeof key === 'number') {
    const index = Number.isFinite(key) ? Math.abs(Math.trunc(key)) % AVATAR_TONES.length : 0;
    return AVATAR_TONES[index];
  }
  let hash = 0;
  for (const char of key) hash = (hash * 31 + (char.codePointAt(0) ?? 0)) % 9973;
  return AVATAR_TONES[hash % AVATAR_TONES.length];
}

/** First character of the trimmed label in upper case, or "W". */
export function avatarInitial(label: string | null | undefined): string {
  const trimmed = (label ?? '').trim();
  const first = trimmed === '' ? '' : String.fromCodePoint(trimmed.codePointAt(0)!);
  return first === '' ? 'W' : first.toUpperCase();
}

export type AvatarAppearance =
  | { kind: 'picture'; src: string }
  | { kind: 'task-assistant' }
  | { kind: 'initial'; initial: string; color: string };

export interface AvatarInput {
  label: string | null | undefined;
  /** An avatar address given by the caller; else the user's `avatar_url`. */
  url?: string | null;
  user?: User | null;
  toneKey?: number | string | null;
}

/** What an avatar shows: the picture, the task assistant's mark, or a coloured initial. */
export function avatarAppearance(input: AvatarInput): AvatarAppearance {
  const src = resolveMediaUrl(input.url ?? input.user?.avatar_url);
  if (src) return { kind: 'picture', src };
  if (isTaskAssistant(input.user)) return { kind: 'task-assistant' };
  const label = (input.label ?? '').trim();
  const key = input.toneKey ?? (isId(input.user?.id) ? input.user.id : label);
  return { kind: 'initial', initial: avatarInitial(label), color: avatarTone(key) };
}
