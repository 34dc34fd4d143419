// The messages a timeline shows: the cached pages, paging back, the detached window around a
// message with its newer steps, pending own copies, and trimming back to a bounded window.
import { useInfiniteQuery, useQueryClient } from '@tanstack/react-query';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { queryKeys } from '../../core/state/queryKeys';
import { toast } from '../../core/state/toastStore';
import type { Message } from '../../core/records/types';
import { NEWER_STEP } from './constants';
import {
  cacheOlderCursor,
  countBelow,
  flattenPages,
  isWindowCache,
  isWindowParam,
  mergeNewer,
  singlePage,
  visibleServerMessages,
  type MessageCache,
  type ServerMessage,
  type WindowParam,
} from './messagePages';
import { loadMessagePage, messagesQuery } from './messageQuery';
import { pendingSource, usePendingEntries, type PendingEntry } from './pendingSource';
import { fetchMessageContext } from './timelineApi';
import { buildRows, rowKeyFor, type TimelineRow } from './timelineRows';
import { planTrim, type LoadDirection } from './windowTrim';

export type { TimelineRow };

export type ListState = 'loading' | 'error' | 'empty' | 'ready';

export interface TimelineData {
  state: ListState;
  rows: readonly TimelineRow[];
  /** Server messages shown, oldest first. */
  shown: readonly ServerMessage[];
  anchor: number | null;
  hasOlder: boolean;
  loadingOlder: boolean;
  loadingNewer: boolean;
  direction: React.MutableRefObject<LoadDirection>;
  retry(): void;
  loadOlder(): void;
  loadNewer(): void;
  /** Replaces the cache by one window and detaches the list at `anchor`. */
  showWindow(messages: ServerMessage[], param: WindowParam, anchor: number): Promise<void>;
  /** Drops the window and loads the newest page again. */
  attachToLatest(): void;
  trim(stuck: boolean): void;
  rowKeyOf(id: number): string;
}

export function useTimelineData(conversationId: number): TimelineData {
  const queryClient = useQueryClient();
  const key = queryKeys.messages(conversationId);
  // A window left behind by an earlier visit is not the newest messages: start from the newest page.
  useState(() => {
    if (isWindowCache(queryClient.getQueryData<MessageCache>(key))) queryClient.removeQueries({ queryKey: key, exact: true });
    return null;
  });
  const query = useInfiniteQuery(messagesQuery(conversationId));
  const cache = query.data as MessageCache | undefined;

  const [anchor, setAnchorState] = useState<number | null>(null);
  const anchorRef = useRef<number | null>(null);
  const setAnchor = useCallback((value: number | null) => {
    anchorRef.current = value;
    setAnchorState(value);
  }, []);
  const direction = useRef<LoadDirection>(null);
  const [loadingOlder, setLoadingOlder] = useState(false);
  const [loadingNewer, setLoadingNewer] = useState(false);
  const olderInFlight = useRef(false);
  const newerInFlight = useRef(false);

  // A reset (for example after a reconnection) brings back the newest page: the list is attached again.
  useEffect(() => {
    if (anchorRef.current !== null && cache && !isWindowParam(cache.pageParams[0])) setAnchor(null);
  }, [cache, setAnchor]);

  const all = useMemo(() => flattenPages(cache), [cache]);
  const shown = useMemo(() => visibleServerMessages(all, anchor), [all, anchor]);
  const entries = usePendingEntries(conversationId);
  const source = pendingSource();

  const rowKeyOf = useCallback((id: number) => rowKeyFor(id, (serverId) => source.nonceForServerId(serverId)), [source]);

  // Row objects are reused while their message and key stay the same, so memoised rows skip redrawing.
  const rowCache = useRef(new WeakMap<object, TimelineRow>());
  const rowFor = useCallback((key: string, message: Message, pending: PendingEntry | null): TimelineRow => {
    const holder = pending ?? message;
    const cached = rowCache.current.get(holder);
    if (cached && cached.key === key && cached.message === message) return cached;
    const row = { key, message, pending };
    rowCache.current.set(holder, row);
    return row;
  }, []);

  const rows = useMemo(
    () => buildRows(shown, anchor, entries, (id) => source.nonceForServerId(id), rowFor),
    // `entries` changes whenever a pending copy changes; server copies keep their keys meanwhile.
    [shown, anchor, entries, source, rowFor],
  );

  const hasOlder = cacheOlderCursor(cache) !== undefined;

  const loadOlder = useCallback(() => {
    const current = queryClient.getQueryData<MessageCache>(key);
    const cursor = cacheOlderCursor(current);
    if (olderInFlight.current || cursor === undefined) return;
    olderInFlight.current = true;
    setLoadingOlder(true);
    direction.current = 'older';
    loadMessagePage(conversationId, cursor)
      .then((page) => {
        // The page is added to the cache as it is now, so live messages that arrived meanwhile stay.
        queryClient.setQueryData<MessageCache>(key, (latest) => {
          if (!latest || cacheOlderCursor(latest) !== cursor) return latest;
          const older = page.filter((message) => message.id < cursor);
          return { pages: [...latest.pages, older], pageParams: [...latest.pageParams, cursor] };
        });
      })
      .catch(() => {
        // The top edge stays; the next scroll asks again.
      })
      .finally(() => {
        olderInFlight.current = false;
        setLoadingOlder(false);
      });
  }, [conversationId, key, queryClient]);

  const loadNewer = useCallback(() => {
    const from = anchorRef.current;
    if (newerInFlight.current || from === null) return;
    newerInFlight.current = true;
    setLoadingNewer(true);
    fetchMessageContext(conversationId, from, { before: 0, after: NEWER_STEP })
      .then((received) => {
        const current = queryClient.getQueryData<MessageCache>(key);
        if (!current || anchorRef.current !== from) return;
        const merged = mergeNewer(current, from, received, NEWER_STEP);
        queryClient.setQueryData(key, merged.cache);
        direction.current = 'newer';
        setAnchor(merged.anchor);
      })
      .catch(() => toast.error('加载更新消息失败，请稍后重试。'))
      .finally(() => {
        newerInFlight.current = false;
        setLoadingNewer(false);
      });
  }, [conversationId, key, queryClient, setAnchor]);

  const showWindow = useCallback(
    async (messages: ServerMessage[], param: WindowParam, windowAnchor: number) => {
      await queryClient.cancelQueries({ queryKey: key, exact: true });
      queryClient.setQueryData<MessageCache>(key, singlePage(messages, param));
      direction.current = null;
      setAnchor(windowAnchor);
    },
    [key, queryClient, setAnchor],
  );

  const attachToLatest = useCallback(() => {
    setAnchor(null);
    direction.current = null;
    void queryClient.resetQueries({ queryKey: key, exact: true });
  }, [key, queryClient, setAnchor]);

  const trim = useCallback(
    (stuck: boolean) => {
      if (query.isFetching || olderInFlight.current || newerInFlight.current) return;
      const current = queryClient.getQueryData<MessageCache>(key);
      if (!current) return;
      const everything = flattenPages(current);
      const visible = visibleServerMessages(everything, anchorRef.current);
      const hidden = everything.slice(visible.length);
      const plan = planTrim({ displayedCount: rows.length, shown: visible, hidden, stuck, anchor: anchorRef.current, direction: direction.current });
      if (!plan) return;
      direction.current = null;
      const olderExhausted = !plan.droppedOlder && cacheOlderCursor(current) === undefined;
      const first = plan.keep[0]?.id ?? 0;
      const next =
        plan.anchor === null && !olderExhausted
          ? singlePage(plan.keep, null)
          : singlePage(plan.keep, {
              kind: 'window',
              target: plan.anchor ?? first,
              before: Math.min(100, countBelow(plan.keep, plan.anchor ?? first)),
              after: 0,
              olderExhausted,
            });
      queryClient.setQueryData(key, next);
      if (plan.anchor !== anchorRef.current) setAnchor(plan.anchor);
    },
    [key, query.isFetching, queryClient, rows.length, setAnchor],
  );

  const state: ListState =
    cache === undefined ? (query.isError && !query.isFetching ? 'error' : 'loading') : rows.length === 0 ? 'empty' : 'ready';

  return {
    state,
    rows,
    shown,
    anchor,
    hasOlder,
    loadingOlder,
    loadingNewer,
    direction,
    retry: () => void query.refetch(),
    loadOlder,
    loadNewer,
    showWindow,
    attachToLatest,
    trim,
    rowKeyOf,
  };
}
