import { useState, type MouseEvent } from 'react';
import { resolveMediaUrl, thumbnailUrl } from '../../core/api/media';
import type { Message } from '../../core/records/types';
import { fitInto, rememberedSize, rememberSize } from './pictureSizes';
import type { MessageRenderContext } from './renderContext';

const SINGLE_BOX = 320;
const STICKER_BOX = 132;

function isGif(address: string): boolean {
  try {
    return /\.gif$/i.test(new URL(address, 'http://placeholder.invalid').pathname);
  } catch {
    return false;
  }
}

/** The address a picture is drawn from: a pending upload's local copy, the full GIF, else the thumbnail. */
export function pictureSource(address: string, message: Message, context: MessageRenderContext): string | null {
  const pending = typeof message.id === 'number' && message.id < 0;
  const local = pending ? context.localPreviewOf?.(address) : undefined;
  if (local && /^blob:/i.test(local)) return local;
  const full = resolveMediaUrl(address);
  if (!full) return null;
  return isGif(full) ? full : (thumbnailUrl(address) ?? full);
}

interface PictureProps {
  address: string;
  images: readonly string[];
  index: number;
  message: Message;
  context: MessageRenderContext;
  layout: 'single' | 'sticker' | 'grid';
}

export function Picture({ address, images, index, message, context, layout }: PictureProps) {
  const [failed, setFailed] = useState(false);
  const source = pictureSource(address, message, context);
  if (!source || failed) return <span className="wx-msg-picture-missing">图片不可用</span>;
  const known = rememberedSize(source);
  const box = layout === 'sticker' ? STICKER_BOX : layout === 'single' ? SINGLE_BOX : undefined;
  const size = known && box ? fitInto(known, box) : undefined;
  const onClick = (event: MouseEvent) => {
    event.stopPropagation();
    context.onOpenImages?.([...images], index, message);
  };
  const onContextMenu = (event: MouseEvent) => {
    if (!context.onImageContextMenu) return;
    event.preventDefault();
    event.stopPropagation();
    context.onImageContextMenu(address, event, message);
  };
  return (
    <img
      className={`wx-msg-picture wx-msg-picture--${layout}`}
      src={source}
      alt={layout === 'sticker' ? '表情包' : '聊天图片'}
      loading="lazy"
      decoding="async"
      width={size?.width}
      height={size?.height}
      onLoad={(event) => rememberSize(source, event.currentTarget.naturalWidth, event.currentTarget.naturalHeight)}
      onError={() => setFailed(true)}
      onClick={onClick}
      onContextMenu={onContextMenu}
    />
  );
}

interface PictureGridProps {
  images: readonly string[];
  message: Message;
  context: MessageRenderContext;
}

export function PictureGrid({ images, message, context }: PictureGridProps) {
  if (images.length === 0) return null;
  const layout = images.length === 1 ? 'single' : 'grid';
  return (
    <div className={`wx-msg-pictures wx-msg-pictures--${layout}`}>
      {images.map((address, index) => (
        <Picture key={address} address={address} images={images} index={index} message={message} context={context} layout={layout} />
      ))}
    </div>
  );
}
