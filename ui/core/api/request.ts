import { useAppStore } from '../state/store';
import { ApiError, NetworkError, isAbortError } from './errors';
import { signingHeaders } from './signing';
import { parseAccountSuspension } from './suspension';
import { apiUrl } from './url';

export type ApiBody = Record<string, unknown> | unknown[] | URLSearchParams;

export interface ApiRequestOptions {
  method?: string;
  /** An object or array is sent as JSON; a form-parameter list URL-encoded. */
  body?: ApiBody;
  /** Extra headers; a caller's Content-Type wins. */
  headers?: Record<string, string>;
  /** Omitted: the session token; null: no authorisation. */
  token?: string | null;
  credentials?: RequestCredentials;
  cache?: RequestCache;
  signal?: AbortSignal;
}

export type ApiHeaderOptions = Pick<ApiRequestOptions, 'method' | 'headers' | 'token' | 'cache' | 'signal'>;

export function resolveToken(token: string | null | undefined): string | null {
  return token === undefined ? useAppStore.getState().token : token;
}

/** Authorisation and signing headers for a REST request. */
export async function authHeaders(method: string, path: string, token: string | null): Promise<Record<string, string>> {
  const headers: Record<string, string> = {};
  if (token) headers.Authorization = `Bearer ${token}`;
  return { ...headers, ...(await signingHeaders(method, path)) };
}

interface SendInit {
  method: string;
  headers?: Record<string, string>;
  body?: BodyInit;
  contentType?: string;
  token: string | null;
  credentials?: RequestCredentials;
  cache?: RequestCache;
  signal?: AbortSignal;
}

/** Sends one REST request; a missing answer becomes NetworkError, a cancellation passes through. */
export async function sendApiRequest(path: string, init: SendInit): Promise<Response> {
  const headers = new Headers(init.headers);
  if (init.contentType && !headers.has('Content-Type')) headers.set('Content-Type', init.contentType);
  for (const [name, value] of Object.entries(await authHeaders(init.method, path, init.token))) {
    headers.set(name, value);
  }
  const url = apiUrl(path);
  try {
    return await fetch(url, {
      method: init.method,
      headers,
      body: init.body,
      credentials: init.credentials,
      cache: init.cache,
      signal: init.signal,
    });
  } catch (error) {
    if (isAbortError(error)) throw error;
    throw new NetworkError(url, error);
  }
}

/** Parses answer text: nothing when empty, JSON when it parses, else the raw text. */
export function parseBody(text: string): unknown {
  if (text === '') return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return text;
  }
}

export async function readText(response: Response, path: string): Promise<string> {
  try {
    return await response.text();
  } catch (error) {
    if (isAbortError(error)) throw error;
    throw new NetworkError(apiUrl(path), error);
  }
}

/** Turns an error answer into ApiError, storing a suspension first whatever the caller does next. */
export function failedAnswer(status: number, body: unknown): ApiError {
  const suspension = parseAccountSuspension(body);
  if (suspension) useAppStore.getState().setAccountSuspension(suspension);
  return new ApiError(status, body);
}

export function isSuccess(status: number): boolean {
  return status >= 200 && status <= 299;
}

function encodeBody(body: ApiBody | undefined): { body?: BodyInit; contentType?: string } {
  if (body === undefined || body === null) return {};
  if (body instanceof URLSearchParams) return { body, contentType: 'application/x-www-form-urlencoded' };
  return { body: JSON.stringify(body), contentType: 'application/json' };
}

/** One REST request; completes with the parsed answer body. */
export async function apiRequest<T = unknown>(path: string, options: ApiRequestOptions = {}): Promise<T> {
  const method = (options.method ?? 'GET').toUpperCase();
  const response = await sendApiRequest(path, {
    method,
    headers: options.headers,
    ...encodeBody(options.body),
    token: resolveToken(options.token),
    credentials: options.credentials,
    cache: options.cache,
    signal: options.signal,
  });
  const body = parseBody(await readText(response, path));
  if (!isSuccess(response.status)) throw failedAnswer(response.status, body);
  return body as T;
}

/** Like apiRequest without a body, also yielding the answer headers (e.g. X-Total-Count). */
export async function apiRequestWithHeaders<T = unknown>(
  path: string,
  options: ApiHeaderOptions = {},
): Promise<{ data: T; headers: Headers }> {
  const method = (options.method ?? 'GET').toUpperCase();
  const response = await sendApiRequest(path, {
    method,
    headers: options.headers,
    token: resolveToken(options.token),
    cache: options.cache,
    signal: options.signal,
  });
  const body = parseBody(await readText(response, path));
  if (!isSuccess(response.status)) throw failedAnswer(response.status, body);
  return { data: body as T, headers: response.headers };
}

/** Authenticated GET of a binary body; the body is parsed only for an error answer. */
export async function apiDownload(path: string, options: { signal?: AbortSignal } = {}): Promise<Blob> {
  const response = await sendApiRequest(path, { method: 'GET', token: resolveToken(undefined), signal: options.signal });
  if (!isSuccess(response.status)) throw failedAnswer(response.status, parseBody(await readText(response, path)));
  try {
    return await response.blob();
  } catch (error) {
    if (isAbortError(error)) throw error;
    throw new NetworkError(apiUrl(path), error);
  }
}
