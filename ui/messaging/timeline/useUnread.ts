// The unread divider of one timeline, its "seen" state and the floating hint that leads to it.
import { useQueryClient } from '@tanstack/react-query';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { findConversation } from '../../core/realtime/conversationList';
import { readMembers } from '../../core/records/messages';
import { queryKeys } from '../../core/state/queryKeys';
import { locateFirstUnread } from './firstUnread';
import type { ServerMessage, WindowParam } from './messagePages';
import { fetchMessageContext, fetchMessagePage } from './timelineApi';
import {
  dividerInitiallySeen,
  dividerTarget,
  resolveSnapshot,
  takeUnreadSnapshot,
  type UnreadSnapshot,
} from './unreadDivider';

export interface UnreadControls {
  snapshot: UnreadSnapshot;
  dividerId: number | null;
  dividerSeen: boolean;
  markSeen(): void;
  /** While the first-unread search runs the hint is disabled. */
  searching: boolean;
  goToFirstUnread(): void;
}

interface Options {
  conversationId: number;
  currentUserId: number | null;
  shown: readonly ServerMessage[];
  attached: boolean;
  /** Scrolls the divider's message to the top and highlights it. */
  showMessageAtTop(messageId: number): void;
  showWindow(messages: ServerMessage[], param: WindowParam, anchor: number, targetId: number): Promise<void>;
  onError(text: string): void;
}

export function useUnread({ conversationId, currentUserId, shown, attached, showMessageAtTop, showWindow, onError }: Options): UnreadControls {
  const queryClient = useQueryClient();
  // Taken once, before reading the conversation clears its counters.
  const [snapshot, setSnapshot] = useState<UnreadSnapshot>(() =>
    takeUnreadSnapshot(
      findConversation(queryClient.getQueryData(queryKeys.conversations()), conversationId),
      readMembers(queryClient.getQueryData(queryKeys.conversationMembers(conversationId))),
      currentUserId,
    ),
  );
  const [dividerSeen, setDividerSeen] = useState(() => dividerInitiallySeen(snapshot));
  const [searching, setSearching] = useState(false);
  const searchingRef = useRef(false);

  useEffect(() => {
    if (!snapshot.resolved && shown.length > 0) setSnapshot((current) => resolveSnapshot(current, shown));
  }, [shown, snapshot.resolved]);

  const dividerId = useMemo(() => dividerTarget(snapshot, shown), [snapshot, shown]);
  const markSeen = useCallback(() => setDividerSeen(true), []);

  const goToFirstUnread = useCallback(() => {
    if (searchingRef.current) return;
    if (dividerId !== null) {
      setDividerSeen(true);
      showMessageAtTop(dividerId);
      return;
    }
    searchingRef.current = true;
    setSearching(true);
    locateFirstUnread(snapshot, shown, attached, {
      context: (id, before, after) => fetchMessageContext(conversationId, id, { before, after }),
      olderPage: (beforeId) => fetchMessagePage(conversationId, beforeId),
    })
      .then(async (result) => {
        if (result.kind === 'not-found') {
          onError('没找到第一条未读消息，可能已被撤回或清除。');
          return;
        }
        if (result.knownId !== null) setSnapshot((current) => ({ ...current, knownId: result.knownId }));
        setDividerSeen(true);
        const newest = result.messages[result.messages.length - 1].id;
        await showWindow(result.messages, result.param, newest, result.targetId);
      })
      .catch(() => onError('加载未读消息失败，请稍后重试。'))
      .finally(() => {
        searchingRef.current = false;
        setSearching(false);
      });
  }, [attached, conversationId, dividerId, onError, showMessageAtTop, showWindow, shown, snapshot]);

  return { snapshot, dividerId, dividerSeen, markSeen, searching, goToFirstUnread };
}
