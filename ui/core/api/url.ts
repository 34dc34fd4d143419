import { buildSettings } from '../config/settings';

/** Joins a REST base and an API path under the `/api/v1` prefix. */
export function joinApiUrl(base: string, path: string): string {
  const root = base.replace(/\/+$/, '');
  const rel = path.startsWith('/') ? path : `/${path}`;
  return root.endsWith('/api/v1') ? `${root}${rel}` : `${root}/api/v1${rel}`;
}

/** Absolute address of an API path. */
export function apiUrl(path: string): string {
  return joinApiUrl(buildSettings().apiBaseUrl, path);
}

/** The API path as signed: with its leading slash and without the query. */
export function signedPath(path: string): string {
  const rel = path.startsWith('/') ? path : `/${path}`;
  const cut = rel.indexOf('?');
  return cut === -1 ? rel : rel.slice(0, cut);
}
