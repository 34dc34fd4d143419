// The chat column's body for one conversation: header, timeline, error strip, and the composer
// (or the selection bar while selecting), with the picture drop target over all of it.
import { X } from 'lucide-react';
import { useCallback, useMemo, useRef, useState, type DragEvent, type ReactNode } from 'react';
import type { Conversation } from '../../core/records/types';
import { registeredComposer, type ComposerHandle, type ComposerSlotProps, type TimelineHandle } from './chatSlots';
import { Timeline } from './Timeline';

export interface ChatTimelineLayoutProps {
  conversationId: number;
  conversation: Conversation | undefined;
  header?: ReactNode;
  /** Bars between the header and the timeline (the group to-do bar). */
  aboveTimeline?: ReactNode;
  /** The composer; by default the registered one. */
  composer?: (props: ComposerSlotProps) => ReactNode;
  /** The timeline's operations for the column's own parts. */
  timelineRef?: React.RefObject<TimelineHandle | null>;
}

function carriesFiles(event: DragEvent): boolean {
  return Array.from(event.dataTransfer?.types ?? []).includes('Files');
}

export function ChatTimelineLayout({ conversationId, conversation, header, aboveTimeline, composer, timelineRef }: ChatTimelineLayoutProps) {
  const composerHandle = useRef<ComposerHandle | null>(null);
  const ownTimeline = useRef<TimelineHandle | null>(null);
  const timeline = timelineRef ?? ownTimeline;
  const [error, setError] = useState<string | null>(null);
  const [selecting, setSelecting] = useState(false);
  const [dragDepth, setDragDepth] = useState(0);

  const slotProps = useMemo<ComposerSlotProps>(
    () => ({
      conversationId,
      conversation,
      bindHandle: (handle) => {
        composerHandle.current = handle;
      },
      scrollToLatest: () => timeline.current?.scrollToLatest(),
      showError: setError,
    }),
    [conversation, conversationId, timeline],
  );
  const showError = useCallback((text: string | null) => setError(text), []);

  const dragHandlers = {
    onDragEnter: (event: DragEvent) => {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      setDragDepth((depth) => depth + 1);
    },
    onDragLeave: (event: DragEvent) => {
      if (!carriesFiles(event)) return;
      setDragDepth((depth) => Math.max(0, depth - 1));
    },
    onDragOver: (event: DragEvent) => {
      if (carriesFiles(event)) event.preventDefault();
    },
    onDrop: (event: DragEvent) => {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      setDragDepth(0);
      const files = Array.from(event.dataTransfer.files ?? []);
      if (files.length > 0) composerHandle.current?.stageFiles(files);
    },
  };

  const Registered = registeredComposer();
  const composerNode = composer ? composer(slotProps) : Registered ? <Registered {...slotProps} /> : null;

  return (
    <section className="tl-column" aria-label="聊天" {...dragHandlers}>
      {header}
      {aboveTimeline}
      <Timeline
        ref={timeline}
        conversationId={conversationId}
        conversation={conversation}
        composer={composerHandle}
        onError={showError}
        onSelectionModeChange={setSelecting}
      />
      {error && (
        <div className="tl-error-strip" role="alert">
          <span>{error}</span>
          <button type="button" aria-label="关闭提示" title="关闭提示" onClick={() => setError(null)}>
            <X size={14} />
          </button>
        </div>
      )}
      {!selecting && composerNode}
      {dragDepth > 0 && (
        <div className="tl-drop" aria-hidden="true">
          <span>松开即可添加图片</span>
        </div>
      )}
    </section>
  );
}
