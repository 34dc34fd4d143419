import { NetworkError, apiErrorCode, isAbortError, isEndpointMissing } from './errors';
import { apiRequest } from './request';
import { apiUploadWithProgress, storagePut } from './upload';
import type { ProgressCallback } from './xhr';

export interface DirectUploadOffer {
  upload_id: string;
  url: string;
  headers: Record<string, string>;
}

export interface DirectUploadPlan {
  file: File;
  /** Endpoint that hands out a storage address. */
  requestPath: string;
  /** Feature options sent with name, size and content type. */
  requestFields?: Record<string, unknown>;
  /** Completion endpoint for the URL-encoded upload id. */
  completePath: (encodedUploadId: string) => string;
  completeBody?: Record<string, unknown>;
  /** Ordinary multipart endpoint and form used when no direct upload is possible. */
  fallbackPath: string;
  fallbackForm: () => FormData;
  onProgress?: ProgressCallback;
  signal?: AbortSignal;
}

/** The offer of an upload request answer, or null when it offers no direct upload. */
export function readDirectUploadOffer(answer: unknown): DirectUploadOffer | null {
  if (typeof answer !== 'object' || answer === null) return null;
  const record = answer as Record<string, unknown>;
  if (typeof record.upload_id !== 'string' || typeof record.url !== 'string') return null;
  const headers: Record<string, string> = {};
  if (typeof record.headers === 'object' && record.headers !== null) {
    for (const [name, value] of Object.entries(record.headers as Record<string, unknown>)) {
      if (typeof value === 'string') headers[name] = value;
    }
  }
  return { upload_id: record.upload_id, url: record.url, headers };
}

async function requestOffer(plan: DirectUploadPlan): Promise<DirectUploadOffer | null> {
  try {
    const answer = await apiRequest(plan.requestPath, {
      method: 'POST',
      body: {
        name: plan.file.name,
        size: plan.file.size,
        content_type: plan.file.type || null,
        ...plan.requestFields,
      },
      signal: plan.signal,
    });
    return readDirectUploadOffer(answer);
  } catch (error) {
    if (apiErrorCode(error) === 'direct_upload_unavailable' || isEndpointMissing(error)) return null;
    throw error;
  }
}

/**
 * Uploads straight to storage when the server offers it, else through the multipart endpoint.
 * `direct` tells which path carried the file.
 */
export async function uploadDirectWithFallback<T = unknown>(plan: DirectUploadPlan): Promise<{ result: T; direct: boolean }> {
  const offer = await requestOffer(plan);
  if (offer) {
    let progressed = false;
    try {
      await storagePut(
        offer.url,
        offer.headers,
        plan.file,
        (loaded, total) => {
          if (loaded > 0) progressed = true;
          plan.onProgress?.(loaded, total);
        },
        plan.signal,
      );
    } catch (error) {
      // A storage service that refuses the browser's cross-origin request fails before any byte moves.
      if (!(error instanceof NetworkError) || progressed || isAbortError(error)) throw error;
      return { result: await fallback<T>(plan), direct: false };
    }
    const result = await apiRequest<T>(plan.completePath(encodeURIComponent(offer.upload_id)), {
      method: 'POST',
      body: plan.completeBody,
      signal: plan.signal,
    });
    return { result, direct: true };
  }
  return { result: await fallback<T>(plan), direct: false };
}

function fallback<T>(plan: DirectUploadPlan): Promise<T> {
  plan.onProgress?.(0, plan.file.size);
  return apiUploadWithProgress<T>(plan.fallbackPath, plan.fallbackForm(), plan.onProgress, plan.signal);
}
