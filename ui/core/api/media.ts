import { buildSettings } from '../config/settings';

const ABSOLUTE = /^[a-z][a-z0-9+.-]*:/i;
const PLACEHOLDER_BASE = 'http://placeholder.invalid';

/** Where server assets live: the REST base without its `/api/v1` suffix. */
export function assetOrigin(): string | null {
  try {
    const base = buildSettings().apiBaseUrl.replace(/\/api\/v1\/?$/, '').replace(/\/+$/, '');
    return base === '' ? null : base;
  } catch {
    return null;
  }
}

function apiOrigin(): string | null {
  try {
    return buildSettings().apiOrigin;
  } catch {
    return null;
  }
}

function rerootUploads(path: string): string {
  return path.startsWith('/api/v1/uploads/') ? path.slice('/api/v1'.length) : path;
}

/** A loadable address for a server asset (avatar, picture, voice), or null. */
export function resolveMediaUrl(address: string | null | undefined): string | null {
  const value = typeof address === 'string' ? address.trim() : '';
  if (value === '') return null;
  const origin = assetOrigin();
  if (origin === null) return null;
  const rewritten = rerootUploads(value);
  if (/^blob:/i.test(rewritten)) return rewritten;
  if (!ABSOLUTE.test(rewritten)) return rewritten.startsWith('/uploads/') ? origin + rewritten : null;
  let url: URL;
  try {
    url = new URL(rewritten);
  } catch {
    return null;
  }
  if (url.protocol !== 'http:' && url.protocol !== 'https:') return null;
  url.pathname = rerootUploads(url.pathname);
  const uploads = url.pathname.startsWith('/uploads/');
  const host = url.hostname.toLowerCase();
  // Servers that run locally hand out their own loopback address; assets are served from the API host.
  if ((host === 'localhost' || host === '127.0.0.1') && uploads) return origin + url.pathname + url.search + url.hash;
  if (url.protocol === 'https:') return url.toString();
  return url.origin === apiOrigin() && uploads ? url.toString() : null;
}

function withoutExtension(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(0, dot) : name;
}

/** Address of the small preview of an uploaded picture. */
export function thumbnailUrl(address: string | null | undefined, ownThumbnail?: string | null): string | null {
  const own = resolveMediaUrl(ownThumbnail);
  if (own) return own;
  const full = resolveMediaUrl(address);
  if (full === null || /^blob:/i.test(full)) return full;
  const absolute = ABSOLUTE.test(full);
  let url: URL;
  try {
    url = new URL(full, PLACEHOLDER_BASE);
  } catch {
    return full;
  }
  const at = url.pathname.indexOf('/uploads/');
  if (at === -1) return full;
  const pieces = url.pathname.slice(at + '/uploads/'.length).split('/').filter(Boolean);
  if (pieces.length < 2 || pieces[1] === 'thumbs') return full;
  const path = `${url.pathname.slice(0, at)}/uploads/${pieces[0]}/thumbs/${withoutExtension(pieces[pieces.length - 1])}.jpg`;
  return absolute ? url.origin + path : path;
}
