import type { QueryClient } from '@tanstack/react-query';
import { isConversationList, type ConversationList } from '../../core/realtime/conversationList';
import { isId } from '../../core/records/ids';
import type { Conversation, MessageSetting } from '../../core/records/types';
import { queryKeys } from '../../core/state/queryKeys';
import { useAppStore } from '../../core/state/store';
import { toast } from '../../core/state/toastStore';
import { copyToClipboard } from '../../desktop/common/clipboard';
import { patchMySettings, requestDirectConversation, requestGroupInviteUrl, requestTemporaryEnd, saveMessageSetting } from './api';
import { withMessageSetting, withPinned } from './listUpdates';
import { setPinOverride } from './pinState';

export const OPEN_DIRECT_FAILED = '发起私聊失败，请稍后重试。';
export const CLOSE_TEMPORARY_FAILED = '关闭临时会话失败，请稍后重试。';
export const BLOCK_TEMPORARY_FAILED = '屏蔽临时会话失败，请稍后重试。';

const listKey = queryKeys.conversations();

function updateList(queryClient: QueryClient, change: (list: ConversationList) => ConversationList): void {
  const current = queryClient.getQueryData(listKey);
  if (!isConversationList(current)) return;
  const next = change(current);
  if (next !== current) queryClient.setQueryData(listKey, next);
}

function reloadList(queryClient: QueryClient): Promise<void> {
  return queryClient.invalidateQueries({ queryKey: listKey, exact: true });
}

/**
 * Pins or unpins at once; the override keeps the row's state while the request runs, and the
 * server's state comes back with the reload whether the request worked or not.
 */
export async function setPinned(queryClient: QueryClient, conversationId: number, pinned: boolean): Promise<void> {
  setPinOverride(conversationId, pinned);
  await queryClient.cancelQueries({ queryKey: listKey, exact: true });
  updateList(queryClient, (list) => withPinned(list, conversationId, pinned));
  try {
    await patchMySettings(conversationId, { pinned });
  } catch {
    // the reload below restores the server's state
  } finally {
    setPinOverride(conversationId, null);
    void reloadList(queryClient);
  }
}

export async function setMessageSetting(queryClient: QueryClient, conversationId: number, setting: MessageSetting): Promise<void> {
  await queryClient.cancelQueries({ queryKey: listKey, exact: true });
  updateList(queryClient, (list) => withMessageSetting(list, conversationId, setting));
  try {
    await saveMessageSetting(conversationId, setting);
  } catch {
    // the reload below restores the server's state
  } finally {
    void reloadList(queryClient);
  }
}

/** Copies a new invite link of the group; a failure shows nothing. */
export async function copyGroupInviteLink(conversationId: number): Promise<boolean> {
  try {
    const url = await requestGroupInviteUrl(conversationId);
    return url !== null && (await copyToClipboard(url));
  } catch {
    return false;
  }
}

/**
 * Opens the direct conversation with a user ("发消息"): temporary when started from within a
 * group. Selects it and reloads the list; null (after a notice) when it failed.
 */
export async function openDirectConversation(
  queryClient: QueryClient,
  userId: number,
  fromGroup: boolean,
): Promise<Conversation | null> {
  try {
    const conversation = await requestDirectConversation(userId, fromGroup);
    if (isId(conversation?.id)) useAppStore.getState().setActiveConversationId(conversation.id);
    void reloadList(queryClient);
    return conversation;
  } catch {
    toast.error(OPEN_DIRECT_FAILED);
    return null;
  }
}

/** Closes or blocks a temporary conversation; answers the error-strip text, or null on success. */
export async function endTemporaryConversation(
  queryClient: QueryClient,
  conversationId: number,
  action: 'close' | 'block',
): Promise<string | null> {
  try {
    await requestTemporaryEnd(conversationId, action);
  } catch {
    return action === 'close' ? CLOSE_TEMPORARY_FAILED : BLOCK_TEMPORARY_FAILED;
  }
  const store = useAppStore.getState();
  if (store.activeConversationId === conversationId) store.setActiveConversationIdOnly(null);
  void reloadList(queryClient);
  return null;
}
