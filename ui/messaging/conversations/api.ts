import { apiRequest } from '../../core/api/request';
import { readConversations } from '../../core/records/messages';
import type { Conversation, MessageSetting } from '../../core/records/types';
import { messageSettingRequest } from './messageSettings';

// Requests of the conversation list.

export type LoadedConversation = Conversation & { id: number };

export async function fetchConversations(): Promise<LoadedConversation[]> {
  return readConversations(await apiRequest('/conversations'));
}

export function patchMySettings(
  conversationId: number,
  fields: { pinned?: boolean; message_setting?: MessageSetting; do_not_disturb?: boolean },
): Promise<unknown> {
  return apiRequest(`/conversations/${conversationId}/members/me/settings`, { method: 'PATCH', body: fields });
}

export function saveMessageSetting(conversationId: number, setting: MessageSetting): Promise<unknown> {
  return patchMySettings(conversationId, messageSettingRequest(setting));
}

/** The address of a new invite link of a group, or null when the answer has none. */
export async function requestGroupInviteUrl(conversationId: number): Promise<string | null> {
  const answer = await apiRequest<{ url?: unknown }>(`/invites/group/${conversationId}`, { method: 'POST' });
  return typeof answer?.url === 'string' && answer.url !== '' ? answer.url : null;
}

export function requestDirectConversation(userId: number, temporary: boolean): Promise<Conversation> {
  return apiRequest<Conversation>('/conversations/direct', { method: 'POST', body: { user_id: userId, temporary } });
}

export function requestTemporaryEnd(conversationId: number, action: 'close' | 'block'): Promise<unknown> {
  return apiRequest(`/conversations/${conversationId}/temporary/${action}`, { method: 'POST' });
}
