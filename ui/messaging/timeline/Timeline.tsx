// The message timeline of one conversation: rows, paging, jumps, the unread divider, read marks,
// live updates and the per-message actions. One instance per open conversation.
import { skipToken, useQuery } from '@tanstack/react-query';
import { forwardRef, useCallback, useEffect, useImperativeHandle, useMemo, useRef, useState } from 'react';
import type { MessageRenderContext } from '../content/renderContext';
import type { SenderTagOptions } from '../content/senderLine';
import { copyTextOfSelection } from '../content/copyText';
import { subscribeRealtime } from '../../core/realtime/eventBus';
import { eventMatches } from '../../core/realtime/eventTypes';
import { asRecord, numberField } from '../../core/realtime/fields';
import { canManage, myRole } from '../../core/records/conversations';
import { memberUserId } from '../../core/records/members';
import { messageSenderId, readMembers } from '../../core/records/messages';
import type { Conversation, Member } from '../../core/records/types';
import { queryKeys } from '../../core/state/queryKeys';
import { useAppStore } from '../../core/state/store';
import { toast } from '../../core/state/toastStore';
import { copyToClipboard } from '../../desktop/common/clipboard';
import { useTypingMap } from '../conversations/typing';
import { timelineExtensions, type ComposerHandle, type TimelineHandle } from './chatSlots';
import { LOAD_EDGE_PX, POKE_SHAKE_MS, REQUESTED_JUMP_DELAY_MS, JUMP_CONTEXT_AFTER, JUMP_CONTEXT_BEFORE } from './constants';
import { MessageRow } from './MessageRow';
import { sortedMessages, windowPage, type WindowParam, type ServerMessage } from './messagePages';
import { pendingSource } from './pendingSource';
import { useReadMarking, useVisibleConversation } from './readMarking';
import { countNewArrivals, placeRows, repeatOffer } from './rowLayout';
import { fetchMessageContext } from './timelineApi';
import { BottomEdge, LatestButton, ListState, SelectionBar, TopEdge, TypingBar, UnreadHint } from './TimelineOverlays';
import { TimelinePopups } from './TimelinePopups';
import { useRowActions } from './useRowActions';
import { useScrollFollow } from './useScrollFollow';
import { useSelection } from './useSelection';
import { useTimelineData, type TimelineRow } from './useTimelineData';
import { useUnread } from './useUnread';
import { VirtualList, type ScrollMetrics, type VirtualListHandle } from './VirtualList';
import './timeline.css';

export interface TimelineProps {
  conversationId: number;
  conversation: Conversation | undefined;
  composer: React.RefObject<ComposerHandle | null>;
  /** The chat column's error strip; null clears it. */
  onError(text: string | null): void;
  /** The composer gives way to the selection bar while selecting. */
  onSelectionModeChange?(active: boolean): void;
}

const NO_MEMBERS: readonly Member[] = [];

export const Timeline = forwardRef<TimelineHandle, TimelineProps>(function Timeline(props, ref) {
  const { conversationId, conversation, composer, onError, onSelectionModeChange } = props;
  const currentUser = useAppStore((s) => s.currentUser);
  const me = typeof currentUser?.id === 'number' ? currentUser.id : null;
  const list = useRef<VirtualListHandle>(null);
  const data = useTimelineData(conversationId);
  // Callbacks read the latest data through a ref, so they (and every memoised row) stay the same.
  const dataRef = useRef(data);
  dataRef.current = data;
  const follow = useScrollFollow();
  const { jumpTo, highlight, stick } = follow;
  const attached = data.anchor === null;
  useVisibleConversation(conversationId);

  const rowsRef = useRef(data.rows);
  rowsRef.current = data.rows;
  const messagesOf = useCallback(() => rowsRef.current.map((row) => row.message), []);
  const selection = useSelection(messagesOf, () => list.current?.element() ?? null);
  useEffect(() => onSelectionModeChange?.(selection.active), [onSelectionModeChange, selection.active]);
  useEffect(() => () => onSelectionModeChange?.(false), [onSelectionModeChange]);

  const members = useQuery({ queryKey: queryKeys.conversationMembers(conversationId), queryFn: skipToken }).data;
  const memberList = useMemo(() => (members === undefined ? NO_MEMBERS : readMembers(members)), [members]);
  const isGroup = conversation?.type === 'group';
  const role = conversation ? myRole(conversation, me) : 'member';
  const manages = conversation ? canManage(conversation, me) : false;

  // ---- scrolling to rows ----
  const [newBelow, setNewBelow] = useState(0);
  const scrollToLatest = useCallback(() => {
    stick();
    setNewBelow(0);
    if (dataRef.current.anchor !== null) dataRef.current.attachToLatest();
    else list.current?.reposition();
  }, [stick]);

  const showRow = useCallback(
    (key: string, align: 'center' | 'top') => {
      jumpTo(key, align);
      highlight(key);
      list.current?.reposition();
    },
    [highlight, jumpTo],
  );

  const openWindow = useCallback(
    async (messages: ServerMessage[], param: WindowParam, anchor: number, targetId: number, align: 'center' | 'top') => {
      const key = dataRef.current.rowKeyOf(targetId);
      jumpTo(key, align);
      await dataRef.current.showWindow(messages, param, anchor);
      highlight(key);
    },
    [highlight, jumpTo],
  );

  const jumpToMessage = useCallback(
    (messageId: number) => {
      const row = rowsRef.current.find((entry) => entry.message.id === messageId);
      if (row) {
        showRow(row.key, 'center');
        return;
      }
      fetchMessageContext(conversationId, messageId, { before: JUMP_CONTEXT_BEFORE, after: JUMP_CONTEXT_AFTER })
        .then((answer) => {
          const messages = sortedMessages(answer);
          if (!messages.some((message) => message.id === messageId)) {
            onError('已找到该消息，但该消息对当前账号不可见或已被清除。');
            return;
          }
          const page = windowPage(messages, messageId, JUMP_CONTEXT_BEFORE, JUMP_CONTEXT_AFTER);
          return openWindow(messages, page.pageParams[0] as WindowParam, messages[messages.length - 1].id, messageId, 'center');
        })
        .catch(() => onError('已找到该消息，但无法加载它所在的上下文窗口。'));
    },
    [conversationId, onError, openWindow, showRow],
  );

  useImperativeHandle(ref, () => ({ jumpToMessage, scrollToLatest, getMessages: messagesOf }), [jumpToMessage, messagesOf, scrollToLatest]);

  // Other screens ask for a jump through the app state; it runs once the first page is there.
  const requested = useAppStore((s) => (s.pendingJumpMessage?.conversationId === conversationId ? s.pendingJumpMessage.messageId : null));
  const firstPageLoaded = data.state !== 'loading';
  useEffect(() => {
    if (requested === null || !firstPageLoaded) return;
    const timer = setTimeout(() => {
      jumpToMessage(requested);
      useAppStore.getState().clearPendingJumpMessage(requested);
    }, REQUESTED_JUMP_DELAY_MS);
    return () => clearTimeout(timer);
  }, [firstPageLoaded, jumpToMessage, requested]);

  // ---- unread divider and read marks ----
  const unread = useUnread({
    conversationId,
    currentUserId: me,
    shown: data.shown,
    attached,
    showMessageAtTop: (id) => {
      const row = rowsRef.current.find((entry) => entry.message.id === id);
      if (row) showRow(row.key, 'top');
    },
    showWindow: (messages, param, anchor, targetId) => openWindow(messages, param, anchor, targetId, 'top'),
    onError,
  });
  const newestId = data.shown.length > 0 ? data.shown[data.shown.length - 1].id : null;
  useReadMarking(conversationId, firstPageLoaded && data.state !== 'error', newestId);

  // Messages that arrived while the user was reading further up.
  const previous = useRef({ newest: newestId, attached });
  useEffect(() => {
    const before = previous.current;
    previous.current = { newest: newestId, attached };
    if (before.newest === null || newestId === null || newestId <= before.newest) return;
    if (follow.stuck.current || !attached || !before.attached) return;
    setNewBelow((count) => count + countNewArrivals(data.shown, before.newest!, me));
  }, [attached, data.shown, follow.stuck, me, newestId]);

  // After every change of the list: bound its size.
  useEffect(() => {
    dataRef.current.trim(follow.stuck.current);
  }, [data.rows, follow.stuck]);

  // ---- live events shown only here: pokes ----
  const [poked, setPoked] = useState<number | null>(null);
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const stop = subscribeRealtime((event) => {
      if (!eventMatches(event, 'conversation.member.poked')) return;
      const record = asRecord(event.data);
      if (!record || numberField(record, 'conversation_id') !== conversationId) return;
      const userId = numberField(record, 'user_id');
      if (userId === null) return;
      clearTimeout(timer);
      setPoked(userId);
      timer = setTimeout(() => setPoked(null), POKE_SHAKE_MS);
    });
    return () => {
      stop();
      clearTimeout(timer);
    };
  }, [conversationId]);
  const typing = useTypingMap().get(conversationId) ?? [];

  // ---- rows ----
  const operations = useRowActions({ conversationId, conversation, currentUser, composer, selection, onError, scrollToLatest });
  const { actions, patch, popups } = operations;

  const context = useMemo<MessageRenderContext>(() => {
    const byId = new Map<number, Member>();
    for (const member of memberList) {
      const id = memberUserId(member);
      if (id !== null) byId.set(id, member);
    }
    return {
      currentUserId: me,
      myRole: role,
      isGroup,
      membersById: byId,
      localPreviewOf: (address) => pendingSource().localPreviewOf(address),
      renderFeatureCard: timelineExtensions().renderFeatureCard,
      onOpenImages: (images, index) => patch({ viewer: { images, index } }),
      onImageContextMenu: (address, event, message) => {
        const row = rowsRef.current.find((entry) => entry.message === message);
        if (row) actions.openMenu(row, event.clientX, event.clientY, address);
      },
      onOpenBundle: (bundle) => patch({ bundle }),
      onJumpToMessage: jumpToMessage,
      onComposerInsert: (text) => composer.current?.insertTextAtStart(text),
      onOpenProfile: (userId) => timelineExtensions().openProfile?.(userId, null, conversationId),
    };
  }, [actions, composer, conversationId, isGroup, jumpToMessage, me, memberList, patch, role]);

  const senderOptions = useMemo(() => {
    const cache = new Map<string, SenderTagOptions>();
    return (memberRole: string | undefined): SenderTagOptions => {
      const key = memberRole ?? '';
      let options = cache.get(key);
      if (!options) {
        options = { isGroup, memberRole, levelTitlesEnabled: conversation?.level_titles_enabled === true, levelTitles: conversation?.level_titles };
        cache.set(key, options);
      }
      return options;
    };
  }, [conversation?.level_titles, conversation?.level_titles_enabled, isGroup]);

  const placements = useMemo(() => placeRows(data.rows.map((row) => row.message), unread.dividerId, new Date()), [data.rows, unread.dividerId]);
  const repeat = useMemo(() => repeatOffer(data.rows.map((row) => row.message), attached), [attached, data.rows]);

  const renderRow = (row: TimelineRow, index: number) => {
    const placement = placements[index];
    const senderId = messageSenderId(row.message);
    const member = senderId === null ? undefined : context.membersById?.get(senderId);
    const id = row.message.id;
    return (
      <MessageRow
        row={row}
        timeLabel={placement?.timeLabel ?? null}
        divider={placement?.divider ?? false}
        grouped={placement?.grouped ?? false}
        mine={senderId !== null && senderId === me}
        highlighted={follow.highlightKey === row.key}
        selectionMode={selection.active}
        selected={typeof id === 'number' && selection.selected.has(id)}
        poked={poked !== null && senderId === poked}
        repeat={index === data.rows.length - 1 ? repeat : null}
        context={context}
        senderOptions={senderOptions(typeof member?.role === 'string' ? member.role : undefined)}
        actions={actions}
      />
    );
  };

  // ---- scrolling ----
  const checkDivider = useCallback(() => {
    if (unread.dividerSeen || unread.dividerId === null) return;
    const scroller = list.current?.element();
    const row = rowsRef.current.find((entry) => entry.message.id === unread.dividerId);
    const element = row ? list.current?.rowElement(row.key) : null;
    const divider = element?.querySelector('.tl-divider');
    if (!scroller || !divider) return;
    const box = divider.getBoundingClientRect();
    const view = scroller.getBoundingClientRect();
    if (box.bottom > view.top && box.top < view.bottom) unread.markSeen();
  }, [unread]);

  const onScroll = (metrics: ScrollMetrics) => {
    const { atBottom, byUser } = follow.noteScroll(metrics);
    if (atBottom) {
      if (byUser && data.direction.current === 'older' && !data.loadingOlder) data.direction.current = null;
      if (attached) setNewBelow(0);
    }
    if (metrics.scrollTop < LOAD_EDGE_PX && data.hasOlder) data.loadOlder();
    if (!attached && metrics.distanceToBottom < LOAD_EDGE_PX) data.loadNewer();
    checkDivider();
  };

  const onSettled = () => {
    checkDivider();
    // A first page shorter than the screen cannot be scrolled: fetch older messages straight away.
    const metrics = list.current?.metrics();
    if (metrics && data.state === 'ready' && metrics.scrollTop < LOAD_EDGE_PX && metrics.scrollHeight <= metrics.clientHeight + LOAD_EDGE_PX && data.hasOlder) {
      data.loadOlder();
    }
  };

  const keys = useMemo(() => new Set(data.rows.map((row) => row.key)), [data.rows]);
  const positioning = () => follow.positioning(attached, (key) => keys.has(key));

  const copySelection = () => {
    const chosen = data.rows.map((row) => row.message).filter((message) => typeof message.id === 'number' && selection.selected.has(message.id));
    void copyToClipboard(copyTextOfSelection(chosen)).then(() => toast.success('已复制'));
    selection.end();
  };

  const facts = { currentUserId: me, isGroup, canManage: manages, hasTodo: timelineExtensions().todo !== undefined, hasReport: timelineExtensions().openReport !== undefined };
  const showHint = data.state === 'ready' && !unread.dividerSeen && unread.snapshot.count >= 10;
  const showLatest = data.state === 'ready' && (!follow.atBottom || !attached);

  return (
    <div className="tl-root" data-attached={attached ? 'true' : 'false'} data-rows={data.rows.length}>
      <div className="tl-list-area">
        {data.state === 'ready' ? (
          <VirtualList<TimelineRow>
            ref={list}
            rows={data.rows}
            renderRow={renderRow}
            positioning={positioning}
            onScroll={onScroll}
            onSettled={onSettled}
            header={<TopEdge loading={data.loadingOlder} hasOlder={data.hasOlder} />}
            footer={!attached ? <BottomEdge loading={data.loadingNewer} /> : null}
            className="tl-scroller"
            scrollerProps={{ ...follow.intentHandlers, role: 'log', 'aria-label': '消息列表', tabIndex: 0 }}
          />
        ) : (
          <ListState state={data.state} onRetry={data.retry} />
        )}
        {showHint && <UnreadHint count={unread.snapshot.count} busy={unread.searching} onClick={unread.goToFirstUnread} />}
        {showLatest && <LatestButton count={newBelow} onClick={scrollToLatest} />}
      </div>
      <TypingBar users={typing} />
      {selection.active && (
        <SelectionBar
          count={selection.selected.size}
          onCopy={copySelection}
          onForward={() => patch({ forward: [...selection.selected].sort((a, b) => a - b) })}
          onCancel={selection.end}
        />
      )}
      <TimelinePopups
        conversationId={conversationId}
        popups={popups}
        operations={operations}
        facts={facts}
        context={context}
        conversation={conversation}
        onForwarded={() => selection.end()}
      />
    </div>
  );
});

