// Recently used emojis (30) and stickers (24) of a user on this device, newest first.
import { readStorageJson, storageKeyFor, writeStorage } from '../../core/state/storageKeys';

export interface StickerRef {
  url: string;
  name?: string;
  assetId?: number;
  groupEmojiId?: number;
}

export interface RecentEmojis {
  emojis: string[];
  stickers: StickerRef[];
}

const MAX_EMOJIS = 30;
const MAX_STICKERS = 24;

function readSticker(value: unknown): StickerRef | null {
  if (typeof value !== 'object' || value === null) return null;
  const record = value as Record<string, unknown>;
  if (typeof record.url !== 'string' || record.url === '') return null;
  const sticker: StickerRef = { url: record.url };
  if (typeof record.name === 'string') sticker.name = record.name;
  if (typeof record.assetId === 'number') sticker.assetId = record.assetId;
  if (typeof record.groupEmojiId === 'number') sticker.groupEmojiId = record.groupEmojiId;
  return sticker;
}

export function readRecent(userId: number | null): RecentEmojis {
  if (userId === null) return { emojis: [], stickers: [] };
  const stored = readStorageJson(storageKeyFor.emojiRecent(userId)) as { emojis?: unknown; stickers?: unknown } | undefined;
  const emojis = Array.isArray(stored?.emojis) ? stored.emojis.filter((e): e is string => typeof e === 'string' && e !== '') : [];
  const stickers = Array.isArray(stored?.stickers) ? stored.stickers.map(readSticker).filter((s): s is StickerRef => s !== null) : [];
  return { emojis: emojis.slice(0, MAX_EMOJIS), stickers: stickers.slice(0, MAX_STICKERS) };
}

function write(userId: number | null, recent: RecentEmojis): RecentEmojis {
  if (userId !== null) writeStorage(storageKeyFor.emojiRecent(userId), JSON.stringify(recent));
  return recent;
}

export function rememberEmoji(userId: number | null, emoji: string): RecentEmojis {
  const recent = readRecent(userId);
  return write(userId, { ...recent, emojis: [emoji, ...recent.emojis.filter((e) => e !== emoji)].slice(0, MAX_EMOJIS) });
}

export function rememberSticker(userId: number | null, sticker: StickerRef): RecentEmojis {
  const recent = readRecent(userId);
  return write(userId, { ...recent, stickers: [sticker, ...recent.stickers.filter((s) => s.url !== sticker.url)].slice(0, MAX_STICKERS) });
}

export function clearRecent(userId: number | null): RecentEmojis {
  return write(userId, { emojis: [], stickers: [] });
}

/** The message a sticker is sent as. */
export function stickerRequest(sticker: StickerRef) {
  return {
    content: sticker.url,
    type: 'image' as const,
    metadata: {
      sticker: true,
      ...(sticker.assetId !== undefined ? { sticker_asset_id: sticker.assetId } : {}),
      ...(sticker.groupEmojiId !== undefined ? { group_emoji_id: sticker.groupEmojiId } : {}),
    },
  };
}
