import type { MouseEvent } from 'react';
import type { Message } from '../../core/records/types';
import { forwardBundle } from './forwardBundle';
import type { MessageRenderContext } from './renderContext';
import { snapshotSummary, shortenText } from './summary';

const PREVIEW_LINES = 3;

/** A forwarded bundle in the timeline: title, note, the first snapshots and the count. */
export function BundleCard({ message, context }: { message: Message; context: MessageRenderContext }) {
  const bundle = forwardBundle(message);
  const preview = bundle.snapshots.slice(0, PREVIEW_LINES);
  const onClick = (event: MouseEvent) => {
    event.stopPropagation();
    context.onOpenBundle?.(bundle, message);
  };
  return (
    <button type="button" className="wx-msg-bundle" onClick={onClick}>
      <span className="wx-msg-bundle-title">{bundle.title}</span>
      {bundle.note && <span className="wx-msg-bundle-note">{bundle.note}</span>}
      <span className="wx-msg-bundle-lines">
        {preview.length === 0 ? (
          <span className="wx-msg-bundle-line">暂无可预览内容</span>
        ) : (
          preview.map((snapshot, index) => (
            <span key={index} className="wx-msg-bundle-line">
              {shortenText(`${snapshot.senderName}：${snapshotSummary(snapshot, index)}`, 120)}
            </span>
          ))
        )}
      </span>
      <span className="wx-msg-bundle-footer">{`查看${bundle.count}条转发消息`}</span>
    </button>
  );
}
