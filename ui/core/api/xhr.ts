import { NetworkError, uploadCancelledError } from './errors';

export type ProgressCallback = (loaded: number, total: number) => void;

export interface XhrUpload {
  method: 'POST' | 'PUT';
  url: string;
  headers: Record<string, string>;
  body: XMLHttpRequestBodyInit;
  onProgress?: ProgressCallback;
  signal?: AbortSignal;
}

/**
 * Sends an upload with XMLHttpRequest, which unlike fetch reports upload progress.
 * Resolves with status and text of any answer; rejects with NetworkError or "上传已取消".
 */
export function xhrUpload(request: XhrUpload): Promise<{ status: number; text: string }> {
  return new Promise((resolve, reject) => {
    if (request.signal?.aborted) {
      reject(uploadCancelledError());
      return;
    }
    const xhr = new XMLHttpRequest();
    const onAbortSignal = () => xhr.abort();
    const finish = () => request.signal?.removeEventListener('abort', onAbortSignal);
    xhr.open(request.method, request.url);
    for (const [name, value] of Object.entries(request.headers)) xhr.setRequestHeader(name, value);
    if (request.onProgress) {
      const onProgress = request.onProgress;
      xhr.upload.onprogress = (event) => {
        if (event.lengthComputable) onProgress(event.loaded, event.total);
      };
    }
    xhr.onload = () => {
      finish();
      resolve({ status: xhr.status, text: xhr.responseText ?? '' });
    };
    xhr.onerror = () => {
      finish();
      reject(new NetworkError(request.url));
    };
    xhr.onabort = () => {
      finish();
      reject(uploadCancelledError());
    };
    request.signal?.addEventListener('abort', onAbortSignal, { once: true });
    xhr.send(request.body);
  });
}
