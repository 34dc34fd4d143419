// Video link previews, kept while the interface runs. An empty or failed answer is asked for
// again only after two minutes; failures stay silent.
import { useEffect, useState } from 'react';
import { apiRequest } from '../../core/api/request';
import { finiteNumber, integer, own, text } from './guards';
import { linkableAddress } from './links';
import type { VideoLink } from './videoLinks';

export interface VideoPreview {
  title: string;
  url: string;
  bvid?: string;
  aid?: number;
  cover?: string;
  ownerName?: string;
  duration?: number;
  views?: unknown;
  danmaku?: unknown;
}

const RETRY_EMPTY_MS = 2 * 60_000;

interface Entry {
  preview: VideoPreview | null;
  /** When a missing preview may be asked for again. */
  retryAt: number;
  pending?: Promise<VideoPreview | null>;
}

const cache = new Map<string, Entry>();

/** A preview answer with a non-empty title and an http(s) address; anything else counts as empty. */
export function readVideoPreview(answer: unknown): VideoPreview | null {
  const title = text(own(answer, 'title'));
  const url = linkableAddress(own(answer, 'url'));
  if (!title || !url) return null;
  return {
    title,
    url,
    bvid: text(own(answer, 'bvid')),
    aid: integer(own(answer, 'aid')),
    cover: text(own(answer, 'cover')),
    ownerName: text(own(answer, 'owner_name')),
    duration: finiteNumber(own(answer, 'duration')),
    views: own(answer, 'views'),
    danmaku: own(answer, 'danmaku'),
  };
}

export function cachedVideoPreview(key: string, now = Date.now()): VideoPreview | null | undefined {
  const entry = cache.get(key);
  if (!entry || entry.pending) return undefined;
  if (entry.preview || now < entry.retryAt) return entry.preview;
  return undefined;
}

export function loadVideoPreview(link: VideoLink): Promise<VideoPreview | null> {
  const known = cachedVideoPreview(link.key);
  if (known !== undefined) return Promise.resolve(known);
  const running = cache.get(link.key)?.pending;
  if (running) return running;
  const pending = apiRequest(`/link-preview/bilibili?url=${encodeURIComponent(link.address)}`)
    .then(readVideoPreview, () => null)
    .then((preview) => {
      cache.set(link.key, { preview, retryAt: Date.now() + RETRY_EMPTY_MS });
      return preview;
    });
  cache.set(link.key, { preview: null, retryAt: 0, pending });
  return pending;
}

export function clearVideoPreviews(): void {
  cache.clear();
}

export function useVideoPreview(link: VideoLink): VideoPreview | null {
  const [preview, setPreview] = useState(() => cachedVideoPreview(link.key) ?? null);
  useEffect(() => {
    let live = true;
    void loadVideoPreview(link).then((loaded) => {
      if (live) setPreview(loaded);
    });
    return () => {
      live = false;
    };
  }, [link.key, link.address]);
  return preview;
}
