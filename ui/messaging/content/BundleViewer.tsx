import { useCallback, useMemo, useState, type MouseEvent } from 'react';
import { formatShortDateTime } from '../../core/records/time';
import { CardAvatar } from './CardAvatar';
import { snapshotMessage, type ForwardBundle } from './forwardBundle';
import { MessageBody } from './MessageBody';
import type { MessageRenderContext } from './renderContext';
import { useEscape } from './useEscape';

interface BundleViewerProps {
  bundle: ForwardBundle;
  context: MessageRenderContext;
  onClose: () => void;
}

/** The snapshots of a forwarded bundle; a bundle inside it opens as a further level. */
export function BundleViewer({ bundle, context, onClose }: BundleViewerProps) {
  const [levels, setLevels] = useState<ForwardBundle[]>([bundle]);
  const current = levels[levels.length - 1];
  useEscape(onClose);
  const inner = useMemo<MessageRenderContext>(
    () => ({ ...context, onOpenBundle: (nested) => setLevels((open) => [...open, nested]) }),
    [context],
  );
  const back = useCallback(() => setLevels((open) => open.slice(0, -1)), []);
  const stop = (event: MouseEvent) => event.stopPropagation();

  return (
    <div className="wx-msg-overlay" onClick={onClose}>
      <div className="wx-msg-dialog" role="dialog" aria-modal="true" aria-label={current.title} onClick={stop}>
        <div className="wx-msg-dialog-head">
          {levels.length > 1 && (
            <button type="button" className="wx-msg-dialog-button" onClick={back}>
              返回
            </button>
          )}
          <div className="wx-msg-dialog-titles">
            <span className="wx-msg-dialog-title">{current.title}</span>
            <span className="wx-msg-dialog-sub">{`共 ${current.count} 条`}</span>
          </div>
          <button type="button" className="wx-msg-dialog-button" aria-label="关闭" onClick={onClose}>
            ×
          </button>
        </div>
        <div className="wx-msg-dialog-body">
          {current.note && <p className="wx-msg-bundle-note">{`备注：${current.note}`}</p>}
          {current.snapshots.length === 0 && <p className="wx-msg-muted">这条转发消息没有可展示的快照。</p>}
          {current.snapshots.map((snapshot, position) => {
            const message = snapshotMessage(snapshot, position);
            return (
              <div key={`${message.id}-${position}`} className="wx-msg-snapshot">
                <CardAvatar label={snapshot.senderName} url={snapshot.avatarUrl} toneKey={snapshot.senderId ?? snapshot.senderName} />
                <div className="wx-msg-snapshot-main">
                  <div className="wx-msg-snapshot-head">
                    <span className="wx-msg-snapshot-name">{snapshot.senderName}</span>
                    {snapshot.createdAt && <span className="wx-msg-muted">{formatShortDateTime(snapshot.createdAt)}</span>}
                  </div>
                  <MessageBody message={message} context={inner} />
                </div>
              </div>
            );
          })}
        </div>
      </div>
    </div>
  );
}

