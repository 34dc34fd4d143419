import { StorageUploadError, uploadCancelledError } from './errors';
import { prepareImageForUpload } from './image/prepareImage';
import { authHeaders, failedAnswer, isSuccess, parseBody, readText, resolveToken, sendApiRequest } from './request';
import { apiUrl, signedPath } from './url';
import { xhrUpload, type ProgressCallback } from './xhr';

/** Upload endpoints whose pictures are shrunk before they are sent. */
const PICTURE_ENDPOINTS = new Set([
  '/uploads/avatar',
  '/uploads/profile-cover',
  '/uploads/message-image',
  '/uploads/post-image',
  '/uploads/teamup-image',
]);

/** Multipart POST of one file; the answer carries at least `url`. */
export async function apiUpload<T = { url: string }>(path: string, file: File, field = 'file'): Promise<T> {
  const toSend = PICTURE_ENDPOINTS.has(signedPath(path)) ? await prepareImageForUpload(file) : file;
  const form = new FormData();
  form.append(field, toSend, toSend.name);
  const response = await sendApiRequest(path, { method: 'POST', body: form, token: resolveToken(undefined) });
  const body = parseBody(await readText(response, path));
  if (!isSuccess(response.status)) throw failedAnswer(response.status, body);
  return body as T;
}

/** Multipart POST of a ready form with upload progress and cancellation. */
export async function apiUploadWithProgress<T = unknown>(
  path: string,
  form: FormData,
  onProgress?: ProgressCallback,
  signal?: AbortSignal,
): Promise<T> {
  if (signal?.aborted) throw uploadCancelledError();
  const headers = await authHeaders('POST', path, resolveToken(undefined));
  const answer = await xhrUpload({ method: 'POST', url: apiUrl(path), headers, body: form, onProgress, signal });
  const body = parseBody(answer.text);
  if (!isSuccess(answer.status)) throw failedAnswer(answer.status, body);
  return body as T;
}

/** PUT of the raw file to a storage address, with exactly the headers handed out for it. */
export async function storagePut(
  url: string,
  headers: Record<string, string>,
  file: Blob,
  onProgress?: ProgressCallback,
  signal?: AbortSignal,
): Promise<void> {
  const answer = await xhrUpload({ method: 'PUT', url, headers, body: file, onProgress, signal });
  if (!isSuccess(answer.status)) throw new StorageUploadError(answer.status);
}
