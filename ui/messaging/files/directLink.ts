// Direct download addresses of shared files. A server without them says so once; after that
// the interface stops asking until it is reloaded.
import { ApiError, apiErrorCode, isEndpointMissing } from '../../core/api/errors';
import { apiRequest } from '../../core/api/request';

let directLinksUnavailable = false;

export function directLinksKnownUnavailable(): boolean {
  return directLinksUnavailable;
}

/** Forgets the remembered answer, as a reload of the interface would; for tests. */
export function resetDirectLinkMemory(): void {
  directLinksUnavailable = false;
}

export function filePath(conversationId: number, fileId: number, tail: 'link' | 'download'): string {
  return `/conversations/${encodeURIComponent(String(conversationId))}/files/${encodeURIComponent(String(fileId))}/${tail}`;
}

/**
 * The file's direct address, or null when this server offers none (remembered from then on).
 * Other failures reach the caller.
 */
export async function fetchDirectLink(conversationId: number, fileId: number): Promise<string | null> {
  if (directLinksUnavailable) return null;
  let answer: unknown;
  try {
    answer = await apiRequest(filePath(conversationId, fileId, 'link'));
  } catch (error) {
    if (apiErrorCode(error) === 'direct_download_unavailable' || (error instanceof ApiError && isEndpointMissing(error))) {
      directLinksUnavailable = true;
      return null;
    }
    throw error;
  }
  const url = typeof answer === 'object' && answer !== null ? (answer as { url?: unknown }).url : undefined;
  if (typeof url === 'string' && url.trim() !== '') return url;
  // An answer without an address says nothing about the server; this file simply takes the page path.
  return null;
}
