// A vertical list that draws only the rows near the viewport. Row heights are measured as rows
// are drawn; a positioning rule chosen by the owner (follow the bottom, show a row, or keep the
// first visible row in place) is re-applied after every change of rows or sizes, before paint.
import {
  forwardRef,
  useCallback,
  useImperativeHandle,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type HTMLAttributes,
  type ReactNode,
  type Ref,
} from 'react';
import { ESTIMATED_ROW_PX, JUMP_TOP_MARGIN_PX, OFFSCREEN_MARGIN_PX, OVERSCAN_PX } from './constants';
import { anchorCorrection, pickAnchor, type AnchorMark, type RowBox } from './scrollAnchor';
import { alignedTop, nextRange, prefixOffsets, type Alignment, type RowRange } from './virtualWindow';

export interface VirtualRow {
  key: string;
}

export type Positioning = { kind: 'bottom' } | { kind: 'key'; key: string; align: Alignment } | { kind: 'anchor' };

export interface ScrollMetrics {
  scrollTop: number;
  scrollHeight: number;
  clientHeight: number;
  distanceToBottom: number;
}

export interface VirtualListHandle {
  element(): HTMLDivElement | null;
  rowElement(key: string): HTMLElement | null;
  /** Applies the positioning rule now (for changes that do not touch the rows). */
  reposition(): void;
  metrics(): ScrollMetrics | null;
}

interface VirtualListProps<T extends VirtualRow> {
  rows: readonly T[];
  renderRow(row: T, index: number): ReactNode;
  estimateHeight?(row: T): number;
  /** Asked after every change of rows or sizes. */
  positioning(): Positioning;
  onScroll?(metrics: ScrollMetrics): void;
  /** After each change has been positioned. */
  onSettled?(): void;
  header?: ReactNode;
  footer?: ReactNode;
  scrollerProps?: HTMLAttributes<HTMLDivElement>;
  className?: string;
}

interface KeyRange {
  startKey: string | null;
  endKey: string | null;
}

// Bounds the synchronous re-layouts of one change, in case estimates and measurements disagree forever.
const MAX_SETTLE_PASSES = 8;

function metricsOf(element: HTMLDivElement): ScrollMetrics {
  const { scrollTop, scrollHeight, clientHeight } = element;
  return { scrollTop, scrollHeight, clientHeight, distanceToBottom: scrollHeight - clientHeight - scrollTop };
}

function VirtualListInner<T extends VirtualRow>(props: VirtualListProps<T>, ref: Ref<VirtualListHandle>) {
  const { rows, renderRow, header, footer, scrollerProps, className } = props;
  const scrollerRef = useRef<HTMLDivElement>(null);
  const topSpacerRef = useRef<HTMLDivElement>(null);
  const heights = useRef(new Map<string, number>()).current;
  const elements = useRef(new Map<string, HTMLElement>()).current;
  const refCallbacks = useRef(new Map<string, (node: HTMLElement | null) => void>()).current;
  const anchor = useRef<AnchorMark | null>(null);
  const passes = useRef(0);
  const [measureTick, setMeasureTick] = useState(0);
  const [keyRange, setKeyRange] = useState<KeyRange>({ startKey: null, endKey: null });

  const latest = useRef(props);
  latest.current = props;

  const estimate = props.estimateHeight;
  const offsets = useMemo(
    () => prefixOffsets(rows.map((row) => heights.get(row.key) ?? estimate?.(row) ?? ESTIMATED_ROW_PX)),
    // measureTick: the heights map changed in place.
    [rows, measureTick, estimate],
  );
  const indexOf = useMemo(() => new Map(rows.map((row, index) => [row.key, index])), [rows]);

  // The drawn range follows row identities, so rows added above keep the same rows on screen.
  const range: RowRange = useMemo(() => {
    const count = rows.length;
    const start = keyRange.startKey !== null ? indexOf.get(keyRange.startKey) : undefined;
    const end = keyRange.endKey !== null ? indexOf.get(keyRange.endKey) : undefined;
    if (start === undefined || end === undefined || end < start) return { start: Math.max(0, count - 24), end: count };
    return { start, end: end + 1 };
  }, [rows.length, keyRange, indexOf]);

  const state = useRef({ offsets, indexOf, range, rows });
  state.current = { offsets, indexOf, range, rows };

  const rowsTop = useCallback(() => topSpacerRef.current?.offsetTop ?? 0, []);

  const renderedBoxes = useCallback((): RowBox[] => {
    const scroller = scrollerRef.current;
    if (!scroller) return [];
    const top = scroller.getBoundingClientRect().top;
    const { rows: current, range: drawn } = state.current;
    const boxes: RowBox[] = [];
    for (let index = drawn.start; index < drawn.end; index += 1) {
      const key = current[index]?.key;
      const element = key === undefined ? undefined : elements.get(key);
      if (!element || key === undefined) continue;
      const rect = element.getBoundingClientRect();
      boxes.push({ key, top: rect.top - top, bottom: rect.bottom - top });
    }
    return boxes;
  }, [elements]);

  const recordAnchor = useCallback(() => {
    anchor.current = pickAnchor(renderedBoxes());
  }, [renderedBoxes]);

  const topOfRow = useCallback((key: string): number | null => {
    const scroller = scrollerRef.current;
    const element = elements.get(key);
    if (!scroller || !element) return null;
    return element.getBoundingClientRect().top - scroller.getBoundingClientRect().top;
  }, [elements]);

  /**
   * Re-applies the owner's rule after rows or sizes changed. When only the drawn range moved
   * (a scroll), the first visible row is kept in place unless a row is being shown.
   */
  const applyPositioning = useCallback((contentChanged: boolean) => {
    const scroller = scrollerRef.current;
    if (!scroller) return;
    const wanted = latest.current.positioning();
    const rule: Positioning = contentChanged || wanted.kind === 'key' ? wanted : { kind: 'anchor' };
    const { offsets: model, indexOf: indexes } = state.current;
    if (rule.kind === 'bottom') {
      const bottom = scroller.scrollHeight - scroller.clientHeight;
      if (Math.abs(scroller.scrollTop - bottom) >= 1) scroller.scrollTop = bottom;
      return;
    }
    if (rule.kind === 'key') {
      const index = indexes.get(rule.key);
      if (index === undefined) return;
      const element = elements.get(rule.key);
      const current = topOfRow(rule.key);
      if (element && current !== null) {
        const wanted = rule.align === 'center' ? (scroller.clientHeight - element.offsetHeight) / 2 : JUMP_TOP_MARGIN_PX;
        const delta = current - Math.max(0, wanted);
        if (Math.abs(delta) >= 1) scroller.scrollTop += delta;
      } else {
        scroller.scrollTop = rowsTop() + alignedTop(model, index, scroller.clientHeight, rule.align, JUMP_TOP_MARGIN_PX);
      }
      return;
    }
    const mark = anchor.current;
    if (!mark) return;
    const now = topOfRow(mark.key);
    if (now !== null) {
      const delta = anchorCorrection(mark, now);
      if (delta !== 0) scroller.scrollTop += delta;
      return;
    }
    const index = indexes.get(mark.key);
    if (index !== undefined) scroller.scrollTop = rowsTop() + model[index] - mark.top;
  }, [elements, rowsTop, topOfRow]);

  /** The rows to draw for the current scroll position, as keys. */
  const wantedRange = useCallback((): KeyRange | null => {
    const scroller = scrollerRef.current;
    if (!scroller) return null;
    const { offsets: model, rows: current, range: drawn } = state.current;
    if (current.length === 0) return { startKey: null, endKey: null };
    const next = nextRange(drawn, model, scroller.scrollTop - rowsTop(), scroller.clientHeight, OVERSCAN_PX);
    return { startKey: current[next.start]?.key ?? null, endKey: current[Math.max(next.start, next.end - 1)]?.key ?? null };
  }, [rowsTop]);

  const updateRange = useCallback(() => {
    const next = wantedRange();
    if (!next) return;
    setKeyRange((previous) => (previous.startKey === next.startKey && previous.endKey === next.endKey ? previous : next));
  }, [wantedRange]);

  const settle = useCallback((contentChanged: boolean) => {
    applyPositioning(contentChanged);
    recordAnchor();
    passes.current += 1;
    if (passes.current === 1) queueMicrotask(() => (passes.current = 0));
    if (passes.current <= MAX_SETTLE_PASSES) updateRange();
    latest.current.onSettled?.();
  }, [applyPositioning, recordAnchor, updateRange]);

  // After every render: position, note the anchor, and widen or move the drawn range.
  const settledOffsets = useRef<number[] | null>(null);
  useLayoutEffect(() => {
    const contentChanged = settledOffsets.current !== offsets;
    settledOffsets.current = offsets;
    settle(contentChanged);
  });

  // Heights of rows that left the list are forgotten once they outnumber the rows kept.
  useLayoutEffect(() => {
    if (heights.size <= rows.length * 2 + 100) return;
    for (const key of [...heights.keys()]) if (!indexOf.has(key)) heights.delete(key);
  }, [heights, indexOf, rows.length]);

  // Measures drawn rows and notices size changes of the viewport and the edges.
  const resizeObserver = useMemo(
    () =>
      typeof ResizeObserver === 'undefined'
        ? null
        : new ResizeObserver((entries) => {
            let changed = false;
            for (const entry of entries) {
              const target = entry.target as HTMLElement;
              const key = target.dataset.vkey;
              if (key === undefined) {
                changed = true;
                continue;
              }
              const height = entry.borderBoxSize?.[0]?.blockSize ?? target.offsetHeight;
              if (heights.get(key) !== height) {
                heights.set(key, height);
                changed = true;
              }
            }
            if (!changed) return;
            applyPositioning(true);
            recordAnchor();
            latest.current.onSettled?.();
            setMeasureTick((tick) => tick + 1);
          }),
    [applyPositioning, heights, recordAnchor],
  );

  // Marks rows far outside the viewport so the style sheet can skip painting them.
  const visibilityObserver = useRef<IntersectionObserver | null>(null);
  useLayoutEffect(() => {
    const scroller = scrollerRef.current;
    if (!scroller || typeof IntersectionObserver === 'undefined') return;
    const observer = new IntersectionObserver(
      (entries) => {
        for (const entry of entries) {
          if (entry.isIntersecting) (entry.target as HTMLElement).removeAttribute('data-offscreen');
          else (entry.target as HTMLElement).setAttribute('data-offscreen', '');
        }
      },
      { root: scroller, rootMargin: `${OFFSCREEN_MARGIN_PX}px 0px` },
    );
    visibilityObserver.current = observer;
    for (const element of elements.values()) observer.observe(element);
    return () => {
      observer.disconnect();
      visibilityObserver.current = null;
    };
  }, [elements]);

  useLayoutEffect(() => {
    const scroller = scrollerRef.current;
    if (!scroller || !resizeObserver) return;
    resizeObserver.observe(scroller);
    return () => resizeObserver.disconnect();
  }, [resizeObserver]);

  const rowRef = useCallback(
    (key: string) => {
      let callback = refCallbacks.get(key);
      if (!callback) {
        callback = (node: HTMLElement | null) => {
          const previous = elements.get(key);
          if (previous && previous !== node) {
            resizeObserver?.unobserve(previous);
            visibilityObserver.current?.unobserve(previous);
            elements.delete(key);
          }
          if (node) {
            elements.set(key, node);
            resizeObserver?.observe(node);
            visibilityObserver.current?.observe(node);
          } else {
            refCallbacks.delete(key);
          }
        };
        refCallbacks.set(key, callback);
      }
      return callback;
    },
    [elements, refCallbacks, resizeObserver],
  );

  const edgeRef = useCallback(
    (node: HTMLElement | null) => {
      if (node) resizeObserver?.observe(node);
    },
    [resizeObserver],
  );

  useImperativeHandle(
    ref,
    () => ({
      element: () => scrollerRef.current,
      rowElement: (key) => elements.get(key) ?? null,
      reposition: () => {
        passes.current = 0;
        settle(true);
      },
      metrics: () => (scrollerRef.current ? metricsOf(scrollerRef.current) : null),
    }),
    [elements, settle],
  );

  const onScroll = useCallback(() => {
    const scroller = scrollerRef.current;
    if (!scroller) return;
    recordAnchor();
    passes.current = 0;
    updateRange();
    latest.current.onScroll?.(metricsOf(scroller));
  }, [recordAnchor, updateRange]);

  const drawn: ReactNode[] = [];
  for (let index = range.start; index < range.end; index += 1) {
    const row = rows[index];
    drawn.push(
      <div key={row.key} className="vl-row" data-vkey={row.key} ref={rowRef(row.key)}>
        {renderRow(row, index)}
      </div>,
    );
  }
  const total = offsets[offsets.length - 1] ?? 0;
  return (
    <div {...scrollerProps} ref={scrollerRef} className={`vl-scroller${className ? ` ${className}` : ''}`} onScroll={onScroll}>
      <div className="vl-content">
        <div className="vl-edge" ref={edgeRef}>
          {header}
        </div>
        <div ref={topSpacerRef} className="vl-spacer" style={{ height: offsets[range.start] ?? 0 }} />
        {drawn}
        <div className="vl-spacer" style={{ height: Math.max(0, total - (offsets[range.end] ?? total)) }} />
        <div className="vl-edge" ref={edgeRef}>
          {footer}
        </div>
      </div>
    </div>
  );
}

export const VirtualList = forwardRef(VirtualListInner) as <T extends VirtualRow>(
  props: VirtualListProps<T> & { ref?: Ref<VirtualListHandle> },
) => ReactNode;
