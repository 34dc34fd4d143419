import { useState, type MouseEvent } from 'react';
import type { Message } from '../../core/records/types';
import { BundleCard } from './BundleCard';
import { forwardBundle, snapshotMessage } from './forwardBundle';
import { MessageBody } from './MessageBody';
import type { MessageRenderContext } from './renderContext';

/** Bundles inside compact views expand inline this many levels deep; deeper ones stay cards. */
export const MAX_INLINE_DEPTH = 3;
const PREVIEW_COUNT = 3;

interface CompactBundleProps {
  message: Message;
  context: MessageRenderContext;
  /** Nesting level of this bundle, 1 for the outermost. */
  depth?: number;
}

/** A bundle in favourites and featured lists: its first snapshots, expandable in place. */
export function CompactBundle({ message, context, depth = 1 }: CompactBundleProps) {
  const [expanded, setExpanded] = useState(false);
  if (depth > MAX_INLINE_DEPTH) return <BundleCard message={message} context={context} />;
  const bundle = forwardBundle(message);
  const shown = expanded ? bundle.snapshots : bundle.snapshots.slice(0, PREVIEW_COUNT);
  const toggle = (event: MouseEvent) => {
    event.stopPropagation();
    setExpanded((open) => !open);
  };
  return (
    <div className="wx-msg-compact-bundle">
      <span className="wx-msg-bundle-title">{bundle.title}</span>
      {bundle.note && <span className="wx-msg-bundle-note">{`备注：${bundle.note}`}</span>}
      {shown.length === 0 && <span className="wx-msg-muted">暂无可预览内容</span>}
      {shown.map((snapshot, position) => {
        const inner = snapshotMessage(snapshot, position);
        return (
          <div key={position} className="wx-msg-compact-snapshot">
            <span className="wx-msg-snapshot-name">{`${snapshot.senderName}：`}</span>
            {snapshot.type === 'forward_bundle' ? (
              <CompactBundle message={inner} context={context} depth={depth + 1} />
            ) : (
              <MessageBody message={inner} context={context} />
            )}
          </div>
        );
      })}
      {bundle.snapshots.length > PREVIEW_COUNT && (
        <button type="button" className="wx-msg-dialog-button" onClick={toggle}>
          {expanded ? '收起' : `展开全部 ${bundle.snapshots.length} 条`}
        </button>
      )}
    </div>
  );
}
