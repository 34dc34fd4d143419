// Server data the composer reads: members (for mentions), installed bots, stickers.
import { queryOptions } from '@tanstack/react-query';
import { isEndpointMissing } from '../../core/api/errors';
import { listItems } from '../../core/api/lists';
import { apiRequest } from '../../core/api/request';
import { readMembers } from '../../core/records/messages';
import { queryKeys } from '../../core/state/queryKeys';
import { commandsOfBots } from './botCommands';
import type { StickerRef } from './emojiRecent';

export const MENTION_SEARCH_LIMIT = 8;

export function membersQuery(conversationId: number) {
  return queryOptions({
    queryKey: queryKeys.conversationMembers(conversationId),
    queryFn: async ({ signal }) => readMembers(await apiRequest(`/conversations/${conversationId}/members`, { signal })),
  });
}

export function memberSearchQuery(conversationId: number, query: string) {
  const q = query.trim();
  return queryOptions({
    queryKey: queryKeys.conversationMemberSearch(conversationId, q),
    queryFn: async ({ signal }) => {
      const params = new URLSearchParams({ q, limit: String(MENTION_SEARCH_LIMIT) });
      return readMembers(await apiRequest(`/conversations/${conversationId}/members/search?${params}`, { signal, cache: 'no-store' }));
    },
    staleTime: 15_000,
  });
}

/** Without the bot service there are simply no commands. */
export function botCommandsQuery(conversationId: number) {
  return queryOptions({
    queryKey: queryKeys.conversationBots(conversationId),
    queryFn: async ({ signal }) => {
      try {
        return commandsOfBots(await apiRequest(`/bots/conversations/${conversationId}/bots`, { signal }));
      } catch (error) {
        if (isEndpointMissing(error)) return [];
        throw error;
      }
    },
    staleTime: 60_000,
  });
}

function stickerOf(value: unknown, kind: 'favorite' | 'group'): StickerRef | null {
  if (typeof value !== 'object' || value === null) return null;
  const record = value as Record<string, unknown>;
  const url = kind === 'favorite' ? record.url : (record.url ?? record.image_url);
  if (typeof url !== 'string' || url === '') return null;
  if (kind === 'favorite') return typeof record.asset_id === 'number' ? { url, assetId: record.asset_id } : null;
  if (typeof record.id !== 'number') return null;
  return { url, groupEmojiId: record.id, ...(typeof record.name === 'string' ? { name: record.name } : {}) };
}

export function favoriteStickersQuery() {
  return queryOptions({
    queryKey: queryKeys.favoriteStickers(),
    queryFn: async ({ signal }) =>
      listItems(await apiRequest('/stickers/favorites', { signal })).map((item) => stickerOf(item, 'favorite')).filter((s): s is StickerRef => s !== null),
    staleTime: 30_000,
  });
}

export function groupEmojisQuery(conversationId: number) {
  return queryOptions({
    queryKey: queryKeys.groupEmojis(conversationId),
    queryFn: async ({ signal }) =>
      listItems(await apiRequest(`/conversations/${conversationId}/emojis`, { signal })).map((item) => stickerOf(item, 'group')).filter((s): s is StickerRef => s !== null),
    staleTime: 0,
  });
}
