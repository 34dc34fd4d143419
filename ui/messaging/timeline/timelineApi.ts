// Server requests of the timeline and its message actions.
import { apiRequest } from '../../core/api/request';
import { listItems } from '../../core/api/lists';
import type { Message } from '../../core/records/types';
import { PAGE_SIZE } from './constants';

const messagesPath = (conversationId: number) => `/conversations/${conversationId}/messages`;
const messagePath = (conversationId: number, messageId: number) => `${messagesPath(conversationId)}/${messageId}`;

/** The newest page (no cursor) or the page before `beforeId`, ascending by id. */
export async function fetchMessagePage(conversationId: number, beforeId: number | null, signal?: AbortSignal): Promise<unknown[]> {
  const query = new URLSearchParams({ limit: String(PAGE_SIZE) });
  if (beforeId !== null) query.set('before_id', String(beforeId));
  return listItems(await apiRequest(`${messagesPath(conversationId)}?${query}`, { signal }));
}

/** Messages around one message; `before` and `after` are counts, omitted when not given. */
export async function fetchMessageContext(
  conversationId: number,
  messageId: number,
  counts: { before?: number; after?: number } = {},
  signal?: AbortSignal,
): Promise<unknown[]> {
  const query = new URLSearchParams();
  if (counts.before !== undefined) query.set('before', String(counts.before));
  if (counts.after !== undefined) query.set('after', String(counts.after));
  const suffix = query.size > 0 ? `?${query}` : '';
  return listItems(await apiRequest(`${messagePath(conversationId, messageId)}/context${suffix}`, { signal }));
}

export function postRead(conversationId: number, lastReadMessageId: number | null): Promise<unknown> {
  return apiRequest(`/conversations/${conversationId}/read`, {
    method: 'POST',
    body: { last_read_message_id: lastReadMessageId },
  });
}

/** The server toggles the emoji and answers the message's new reaction list. */
export async function postReaction(conversationId: number, messageId: number, emoji: string): Promise<unknown[]> {
  return listItems(await apiRequest(`${messagePath(conversationId, messageId)}/reactions`, { method: 'POST', body: { emoji } }));
}

export function postRecall(conversationId: number, messageId: number): Promise<Message> {
  return apiRequest<Message>(`${messagePath(conversationId, messageId)}/recall`, { method: 'POST' });
}

export function deleteForMe(conversationId: number, messageId: number): Promise<unknown> {
  return apiRequest(messagePath(conversationId, messageId), { method: 'DELETE' });
}

export function postBookmark(conversationId: number, messageId: number): Promise<{ bookmarked?: unknown }> {
  return apiRequest(`${messagePath(conversationId, messageId)}/bookmark`, { method: 'POST' });
}

export function postFeature(conversationId: number, messageId: number): Promise<{ featured?: unknown }> {
  return apiRequest(`${messagePath(conversationId, messageId)}/feature`, { method: 'POST' });
}

export function postForwardBundle(targetId: number, sourceId: number, messageIds: readonly number[], note: string): Promise<Message> {
  const trimmed = note.trim();
  return apiRequest<Message>(`/conversations/${targetId}/forward-bundle`, {
    method: 'POST',
    body: { source_conversation_id: sourceId, message_ids: [...messageIds], ...(trimmed ? { note: trimmed } : {}) },
  });
}

export function postFavoriteSticker(sourceUrl: string): Promise<unknown> {
  return apiRequest('/stickers/favorites', { method: 'POST', body: { source_url: sourceUrl } });
}

export function postPoke(conversationId: number, userId: number, action?: string): Promise<Message> {
  return apiRequest<Message>(`/conversations/${conversationId}/members/${userId}/poke`, {
    method: 'POST',
    ...(action ? { body: { action } } : {}),
  });
}

/** A new message to a conversation (used when no outbox is plugged in). */
export function postMessage(conversationId: number, body: { content: string; type: string; metadata?: Record<string, unknown>; client_nonce?: string }): Promise<Message> {
  return apiRequest<Message>(messagesPath(conversationId), { method: 'POST', body });
}
