import { useState } from 'react';
import { resolveMediaUrl } from '../../core/api/media';

const IMAGE_PATH = /\.(png|jpe?g|webp|gif)$/i;

/** A Markdown picture address that may be drawn: resolvable, http(s), and a known picture type. */
export function markdownImageSource(address: string): string | undefined {
  const resolved = resolveMediaUrl(address);
  if (!resolved) return undefined;
  try {
    const url = new URL(resolved);
    if (url.protocol !== 'http:' && url.protocol !== 'https:') return undefined;
    return IMAGE_PATH.test(url.pathname) ? resolved : undefined;
  } catch {
    return undefined;
  }
}

export function MarkdownImage({ address, alt }: { address: string; alt: string }) {
  const [failed, setFailed] = useState(false);
  const source = markdownImageSource(address);
  if (!source || failed) return <span className="wx-msg-muted">[图片链接不可用]</span>;
  return (
    <img
      className="wx-msg-md-image"
      src={source}
      alt={alt}
      loading="lazy"
      decoding="async"
      onError={() => setFailed(true)}
    />
  );
}
