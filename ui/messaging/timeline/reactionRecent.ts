// Recently used reactions, newest first, kept under "wexachat.desktop.reactionRecent".
import { readStorageJson, STORAGE_KEYS, writeStorage } from '../../core/state/storageKeys';
import { RECENT_REACTIONS_MAX } from './constants';
import { QUICK_REACTION_COUNT, QUICK_REACTION_DEFAULTS } from './reactionEmojis';

const MAX_EMOJI_LENGTH = 32;

function isEmoji(value: unknown): value is string {
  return typeof value === 'string' && value.trim() !== '' && value.length <= MAX_EMOJI_LENGTH;
}

/** The stored list; anything unreadable counts as empty. */
export function readRecentReactions(): string[] {
  const stored = readStorageJson(STORAGE_KEYS.reactionRecent);
  if (!Array.isArray(stored)) return [];
  return [...new Set(stored.filter(isEmoji))].slice(0, RECENT_REACTIONS_MAX);
}

/** The list with `emoji` moved to the front, at most 16 long. */
export function withRecentReaction(recent: readonly string[], emoji: string): string[] {
  return [emoji, ...recent.filter((entry) => entry !== emoji)].slice(0, RECENT_REACTIONS_MAX);
}

export function rememberReaction(emoji: string): string[] {
  const next = withRecentReaction(readRecentReactions(), emoji);
  writeStorage(STORAGE_KEYS.reactionRecent, JSON.stringify(next));
  return next;
}

/** The quick row of the message menu: recent reactions, then the defaults, without duplicates, six in all. */
export function quickReactions(recent: readonly string[]): string[] {
  return [...new Set([...recent, ...QUICK_REACTION_DEFAULTS])].slice(0, QUICK_REACTION_COUNT);
}
