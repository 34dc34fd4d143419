// How a failed download reads on a file card or in the group files list.
import { ApiError, apiErrorCode, errorText } from '../../core/api/errors';

export const DOWNLOAD_FAILED_TEXT = '下载失败，稍后再试。';

/** A download failure whose text is ready to show (a shell message or the fallback). */
export class FileDownloadError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'FileDownloadError';
  }
}

export interface DownloadFailure {
  text: string;
  /** The file is gone for good: its card turns expired and stays disabled. */
  gone: boolean;
}

export function downloadFailure(error: unknown): DownloadFailure {
  const code = apiErrorCode(error);
  const status = error instanceof ApiError ? error.status : null;
  if (code === 'file_expired' || status === 410) return { text: '文件已过期', gone: true };
  if (code === 'file_not_found' || status === 404) return { text: '文件已不存在', gone: true };
  return { text: errorText(error, DOWNLOAD_FAILED_TEXT), gone: false };
}
