import { useMemo } from 'react';
import type { Message } from '../../core/records/types';
import { CcwCreationCards } from './CcwCreations';
import { ExternalLink } from './ExternalLink';
import { contentOf, typeOf } from './messageBasics';
import type { MessageRenderContext } from './renderContext';
import { findVideoLinks, formatCount, formatVideoDuration, videoCover, type VideoLink } from './videoLinks';
import { useVideoPreview } from './videoPreviews';

function VideoCard({ link }: { link: VideoLink }) {
  const preview = useVideoPreview(link);
  if (!preview) return null;
  const cover = videoCover(preview.cover);
  const duration = formatVideoDuration(preview.duration);
  return (
    <ExternalLink href={preview.url} className="wx-msg-video">
      <span className="wx-msg-video-cover">
        {cover && <img src={cover} alt="" loading="lazy" referrerPolicy="no-referrer" />}
        {duration && <span className="wx-msg-video-duration">{duration}</span>}
      </span>
      <span className="wx-msg-video-title">{preview.title}</span>
      <span className="wx-msg-video-meta">
        {preview.ownerName && <span>{`UP ${preview.ownerName}`}</span>}
        <span>{`${formatCount(preview.views)} 播放`}</span>
        <span className="wx-msg-video-label">bilibili</span>
      </span>
    </ExternalLink>
  );
}

/** Video link previews (text messages) and CCW creation cards under a text body. */
export function LinkPreviews({ message }: { message: Message; context: MessageRenderContext }) {
  const content = contentOf(message);
  const isText = typeOf(message) === 'text' && content !== '';
  const links = useMemo(() => (isText ? findVideoLinks(content) : []), [isText, content]);
  return (
    <>
      {links.map((link) => (
        <VideoCard key={link.key} link={link} />
      ))}
      {isText && <CcwCreationCards message={message} />}
    </>
  );
}
