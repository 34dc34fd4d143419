// Composer preferences kept on this device: paste mode, height and the emoji panel's tab.
import { readStorage, readStorageJson, STORAGE_KEYS, writeStorage } from '../../core/state/storageKeys';

export type PasteImageMode = 'inline' | 'confirm';
export type EmojiTab = 'search' | 'recent' | 'emoji' | 'favorites' | 'group';

export const HEIGHT_RANGE = { min: 132, max: 420, initial: 168 } as const;
const PREFS_VERSION = 1;

export function readPasteMode(): PasteImageMode {
  const stored = readStorageJson(STORAGE_KEYS.composerPrefs) as { state?: { pasteImageMode?: unknown } } | undefined;
  return stored?.state?.pasteImageMode === 'confirm' ? 'confirm' : 'inline';
}

export function writePasteMode(mode: PasteImageMode): void {
  writeStorage(STORAGE_KEYS.composerPrefs, JSON.stringify({ state: { pasteImageMode: mode }, version: PREFS_VERSION }));
}

export function clampHeight(value: number): number {
  if (!Number.isFinite(value)) return HEIGHT_RANGE.initial;
  return Math.min(HEIGHT_RANGE.max, Math.max(HEIGHT_RANGE.min, Math.round(value)));
}

export function readHeight(): number {
  const text = readStorage(STORAGE_KEYS.composerHeight);
  return text === null ? HEIGHT_RANGE.initial : clampHeight(Number(text));
}

export function writeHeight(height: number): void {
  writeStorage(STORAGE_KEYS.composerHeight, String(clampHeight(height)));
}

const TABS: readonly EmojiTab[] = ['recent', 'emoji', 'favorites', 'group'];

/** The remembered tab as stored ("搜索" is never remembered). */
export function readEmojiTab(): EmojiTab | null {
  const text = readStorage(STORAGE_KEYS.emojiTab);
  return TABS.includes(text as EmojiTab) ? (text as EmojiTab) : null;
}

export function writeEmojiTab(tab: EmojiTab): void {
  if (TABS.includes(tab)) writeStorage(STORAGE_KEYS.emojiTab, tab);
}

/** The tab the panel opens on: the group tab outside a group opens favourites; an empty recent tab opens emoji. */
export function openingTab(stored: EmojiTab | null, isGroup: boolean, hasRecent: boolean): EmojiTab {
  const tab = stored ?? 'emoji';
  if (tab === 'group' && !isGroup) return 'favorites';
  if (tab === 'recent' && !hasRecent) return 'emoji';
  return tab;
}
