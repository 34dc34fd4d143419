import { readStorageJson, STORAGE_KEYS } from '../../core/state/storageKeys';

export const LIST_WIDTH_DEFAULT = 268;
export const LIST_WIDTH_MIN = 220;
export const LIST_WIDTH_MAX = 440;

/** The stored width of the conversation list, clamped; the default when unreadable. */
export function storedListWidth(stored: unknown = readStorageJson(STORAGE_KEYS.paneWidths)): number {
  const list = typeof stored === 'object' && stored !== null ? (stored as { list?: unknown }).list : undefined;
  if (typeof list !== 'number' || !Number.isFinite(list)) return LIST_WIDTH_DEFAULT;
  return Math.min(LIST_WIDTH_MAX, Math.max(LIST_WIDTH_MIN, list));
}
