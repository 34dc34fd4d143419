// Actions on one message: each sends its request and puts the answer into the cache. A failing
// action rejects with the text the chat column's error strip shows.
import type { QueryClient } from '@tanstack/react-query';
import { apiErrorCode, apiErrorMessage, ApiError, errorText } from '../../core/api/errors';
import { insertMessage, patchMessage } from '../../core/realtime/messageCache';
import { reactionsFor } from '../../core/realtime/messagePatches';
import { isMessageRecord } from '../../core/records/messages';
import type { Message } from '../../core/records/types';
import { queryKeys } from '../../core/state/queryKeys';
import type { MessageCache } from './messagePages';
import { postBookmark, postFavoriteSticker, postFeature, postForwardBundle, postReaction, postRecall, deleteForMe } from './timelineApi';

export const ACTION_ERRORS = {
  reaction: '表情回应失败，请稍后重试。',
  recall: '撤回失败，请稍后重试。',
  delete: '删除本地消息失败，请稍后重试。',
  bookmark: '收藏状态更新失败，请稍后重试。',
  feature: '精华状态更新失败，请稍后重试。',
  sticker: '添加收藏表情失败，请稍后重试。',
  forward: '转发失败，请稍后重试。',
  redPacket: '选中的消息里有红包，红包不能转发。去掉它再试。',
  muted: '你已被禁言，暂时不能发言。',
  groupMuted: '本群已开启全员禁言。',
} as const;

/** An action failure carrying the text to show. */
export class ActionError extends Error {}

function patchCached(queryClient: QueryClient, conversationId: number, messageId: number, patch: (message: Message) => Message): void {
  queryClient.setQueryData<MessageCache>(queryKeys.messages(conversationId), (cache) =>
    cache ? (patchMessage(cache, messageId, patch) as MessageCache) : cache,
  );
}

/** Puts a new message into a conversation's cache when that cache is loaded. */
export function insertCached(queryClient: QueryClient, message: Message): void {
  if (!isMessageRecord(message)) return;
  queryClient.setQueryData<MessageCache>(queryKeys.messages(message.conversation_id), (cache) =>
    cache ? (insertMessage(cache, message) as MessageCache) : cache,
  );
}

/** Removes a message from every page; pages without it keep their identity. */
export function removeCached(cache: MessageCache, messageId: number): MessageCache {
  let changed = false;
  const pages = cache.pages.map((page) => {
    if (!page.some((message) => message.id === messageId)) return page;
    changed = true;
    return page.filter((message) => message.id !== messageId);
  });
  return changed ? { ...cache, pages } : cache;
}

function reloadList(queryClient: QueryClient): void {
  void queryClient.invalidateQueries({ queryKey: queryKeys.conversations(), exact: true });
}

export async function toggleReaction(queryClient: QueryClient, conversationId: number, messageId: number, emoji: string, currentUserId: number | null): Promise<void> {
  let answer: unknown[];
  try {
    answer = await postReaction(conversationId, messageId, emoji);
  } catch {
    throw new ActionError(ACTION_ERRORS.reaction);
  }
  const reactions = reactionsFor(answer, currentUserId).map((reaction, index) => {
    // The answer says for itself whether the user reacted; the users list is the fallback.
    const given = (answer[index] as { reacted_by_me?: unknown } | undefined)?.reacted_by_me;
    return typeof given === 'boolean' ? { ...reaction, reacted_by_me: given } : reaction;
  });
  patchCached(queryClient, conversationId, messageId, (message) => ({ ...message, reactions }));
}

export async function recallMessage(queryClient: QueryClient, conversationId: number, messageId: number): Promise<void> {
  let answer: Message;
  try {
    answer = await postRecall(conversationId, messageId);
  } catch {
    throw new ActionError(ACTION_ERRORS.recall);
  }
  if (answer && typeof answer === 'object') {
    patchCached(queryClient, conversationId, messageId, (message) => ({ ...message, ...answer, id: message.id }));
  }
  reloadList(queryClient);
}

export async function deleteMessage(queryClient: QueryClient, conversationId: number, messageId: number): Promise<void> {
  try {
    await deleteForMe(conversationId, messageId);
  } catch {
    throw new ActionError(ACTION_ERRORS.delete);
  }
  queryClient.setQueryData<MessageCache>(queryKeys.messages(conversationId), (cache) => (cache ? removeCached(cache, messageId) : cache));
  reloadList(queryClient);
}

/** Returns the new state: true when the message is now bookmarked. */
export async function toggleBookmark(queryClient: QueryClient, conversationId: number, messageId: number): Promise<boolean> {
  let bookmarked: unknown;
  try {
    bookmarked = (await postBookmark(conversationId, messageId))?.bookmarked;
  } catch {
    throw new ActionError(ACTION_ERRORS.bookmark);
  }
  if (typeof bookmarked !== 'boolean') throw new ActionError(ACTION_ERRORS.bookmark);
  patchCached(queryClient, conversationId, messageId, (message) => ({ ...message, bookmarked_by_me: bookmarked as boolean }));
  return bookmarked;
}

export async function toggleFeatured(queryClient: QueryClient, conversationId: number, messageId: number): Promise<boolean> {
  let featured: unknown;
  try {
    featured = (await postFeature(conversationId, messageId))?.featured;
  } catch (error) {
    throw new ActionError(serverMessage(error) ?? ACTION_ERRORS.feature);
  }
  if (typeof featured !== 'boolean') throw new ActionError(ACTION_ERRORS.feature);
  patchCached(queryClient, conversationId, messageId, (message) => ({ ...message, featured: featured as boolean }));
  void queryClient.invalidateQueries({ queryKey: ['featured-messages', conversationId] });
  return featured;
}

/** The server's own message for an error answer, when it sent one. */
function serverMessage(error: unknown): string | null {
  if (!(error instanceof ApiError)) return null;
  const text = apiErrorMessage(error.status, error.detail);
  return text && !text.startsWith('请求失败：') ? text : null;
}

export async function addFavoriteSticker(sourceUrl: string): Promise<void> {
  try {
    await postFavoriteSticker(sourceUrl);
  } catch (error) {
    throw new ActionError(serverMessage(error) ?? ACTION_ERRORS.sticker);
  }
}

/** Posts a bundle of messages to the target; the new message goes into the target's cache. */
export async function forwardMessages(
  queryClient: QueryClient,
  targetId: number,
  sourceId: number,
  messageIds: readonly number[],
  note: string,
): Promise<Message> {
  let message: Message;
  try {
    message = await postForwardBundle(targetId, sourceId, messageIds, note);
  } catch (error) {
    const code = apiErrorCode(error);
    if (code === 'red_packet_not_forwardable') throw new ActionError(ACTION_ERRORS.redPacket);
    if (code === 'account_muted' || code === 'member_muted') throw new ActionError(ACTION_ERRORS.muted);
    if (code === 'group_muted') throw new ActionError(ACTION_ERRORS.groupMuted);
    throw new ActionError(ACTION_ERRORS.forward);
  }
  insertCached(queryClient, message);
  reloadList(queryClient);
  return message;
}

export function actionErrorText(error: unknown, fallback: string): string {
  return error instanceof ActionError ? error.message : errorText(error, fallback);
}
