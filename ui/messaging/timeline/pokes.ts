// Poking a member from the timeline (a double click on the avatar): one request at a time.
import type { QueryClient } from '@tanstack/react-query';
import { ApiError, apiErrorCode, apiErrorMessage } from '../../core/api/errors';
import { isMessageRecord } from '../../core/records/messages';
import type { User } from '../../core/records/types';
import { queryKeys } from '../../core/state/queryKeys';
import { insertCached } from './messageActions';
import { postPoke } from './timelineApi';

/** The hover text of an avatar: "双击" and the poke phrase, the user's own action doubled with "一". */
export function pokeHint(user: User | null | undefined): string {
  const action = typeof user?.poke_action === 'string' && user.poke_action.trim() ? user.poke_action.trim() : '戳';
  return `双击${action}一${action}`;
}

/** The text shown for a failed poke. */
export function pokeErrorText(error: unknown): string {
  const code = apiErrorCode(error);
  if ((code === 'poke_rate_limited' || code === 'poke_muted' || code === 'account_muted') && error instanceof ApiError) {
    return apiErrorMessage(error.status, error.detail);
  }
  if (code === 'invalid_poke_action') return '这个动作已经不能用了，换一个试试';
  const status = error instanceof ApiError ? error.status : null;
  if (status === 429) return '戳得太快了，等一会儿再试';
  if (status === 400) return '不能戳自己';
  if (status === 404) return '对方已经不在这个会话里了';
  return '戳一戳失败，请稍后重试';
}

let inFlight = false;

/**
 * Pokes a member. Resolves to null on success (the notice is in the cache and the list reloads),
 * to an error text on failure, and to null without a request while another poke runs.
 */
export async function pokeMember(queryClient: QueryClient, conversationId: number, userId: number, action?: string): Promise<string | null> {
  if (inFlight) return null;
  inFlight = true;
  try {
    const notice = await postPoke(conversationId, userId, action);
    if (isMessageRecord(notice)) insertCached(queryClient, notice);
    void queryClient.invalidateQueries({ queryKey: queryKeys.conversations(), exact: true });
    return null;
  } catch (error) {
    if (apiErrorCode(error) === 'invalid_poke_action') void queryClient.invalidateQueries({ queryKey: ['poke-options'] });
    return pokeErrorText(error);
  } finally {
    inFlight = false;
  }
}
