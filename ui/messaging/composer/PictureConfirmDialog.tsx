// "发送图片": pictures confirmed before sending, with an optional caption.
import { Plus, X } from 'lucide-react';
import { useRef, type KeyboardEvent } from 'react';
import { Dialog } from '../../desktop/common/Dialog';
import { MAX_PICTURES } from './pictureIntake';
import { MAX_TEXT } from './sendRequest';
import type { StagedPicture } from './StagedMedia';

export interface ConfirmState {
  pictures: StagedPicture[];
  caption: string;
  notice: string | null;
}

export function PictureConfirmDialog({
  state,
  muted,
  onCaption,
  onRemove,
  onAdd,
  onInline,
  onCancel,
  onSend,
}: {
  state: ConfirmState;
  muted: boolean;
  onCaption: (caption: string) => void;
  onRemove: (id: number) => void;
  onAdd: (files: File[]) => void;
  onInline: () => void;
  onCancel: () => void;
  onSend: () => void;
}) {
  const fileInput = useRef<HTMLInputElement>(null);
  const count = state.pictures.length;
  const captionTooLong = state.caption.trim().length > MAX_TEXT;
  const canSend = count > 0 && !captionTooLong && !muted;
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== 'Enter' || event.nativeEvent.isComposing) return;
    event.preventDefault();
    if (canSend) onSend();
  };
  return (
    <Dialog
      title="发送图片"
      onClose={onCancel}
      width={520}
      className="cmp-confirm"
      footer={
        <>
          <button type="button" className="cmp-link-button" onClick={onInline}>
            改为放进输入框
          </button>
          <span className="cmp-confirm-spacer" />
          <button type="button" className="wc-button" onClick={onCancel}>
            取消
          </button>
          <button type="button" className="wc-button wc-button-primary" disabled={!canSend} onClick={onSend}>
            发送（{count}）
          </button>
        </>
      }
    >
      <p className="cmp-confirm-count">
        {count} / {MAX_PICTURES} 张
      </p>
      {state.notice && <p className="cmp-confirm-notice">{state.notice}</p>}
      <div className="cmp-pictures-grid">
        {state.pictures.map((picture) => (
          <figure key={picture.id} className="cmp-picture">
            <img src={picture.url} alt={picture.file.name} draggable={false} />
            <button type="button" className="cmp-picture-remove" aria-label="去掉这张" title="去掉这张" onClick={() => onRemove(picture.id)}>
              <X size={12} />
            </button>
          </figure>
        ))}
        {count < MAX_PICTURES && (
          <button type="button" className="cmp-picture cmp-picture-add" onClick={() => fileInput.current?.click()}>
            <Plus size={16} />
            添加
          </button>
        )}
      </div>
      <input
        ref={fileInput}
        type="file"
        accept="image/*"
        multiple
        hidden
        onChange={(event) => {
          onAdd(Array.from(event.target.files ?? []));
          event.target.value = '';
        }}
      />
      <input
        className="cmp-confirm-caption"
        placeholder="添加说明（可选），回车发送"
        aria-label="图片说明"
        value={state.caption}
        autoFocus
        onChange={(event) => onCaption(event.target.value)}
        onKeyDown={onKeyDown}
      />
      {captionTooLong && <p className="cmp-confirm-error">说明不能超过 2000 字。</p>}
    </Dialog>
  );
}
