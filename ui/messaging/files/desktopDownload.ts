// Saving a file through the shell into the Downloads folder, with a live progress notice and a
// way to show the result in the file manager.
import { dismissToast, pushToast, updateToast } from '../../core/state/toastStore';
import { invokeCommand, listenShellEvent } from '../../desktop/shell/commands';
import { DOWNLOAD_FAILED_TEXT, FileDownloadError } from './downloadErrors';
import { downloadProgressSubtitle, savedFileName } from './progressText';

const PROGRESS_TOAST_MS = 600_000;

export async function revealDownload(path: string): Promise<void> {
  try {
    await invokeCommand('desktop_reveal_download', { path });
  } catch {
    pushToast({ tone: 'error', message: '文件已不在下载文件夹里' });
  }
}

/** Downloads `url` as `name` through the shell; resolves with the saved path. */
export async function saveThroughShell(
  conversationId: number,
  fileId: number,
  url: string,
  name: string,
): Promise<string> {
  const id = `${conversationId}-${fileId}-${Date.now()}`;
  const toastId = pushToast({
    tone: 'info',
    message: `正在下载「${name}」`,
    subtitle: '准备中…',
    duration: PROGRESS_TOAST_MS,
    merge: false,
  });
  let unlisten: (() => void) | null = null;
  let path: string;
  try {
    unlisten = await listenShellEvent('wexachat-file-download-progress', (progress) => {
      // Several downloads may run at once; each notice follows only its own.
      if (progress?.id !== id || typeof progress.downloaded !== 'number') return;
      const total = typeof progress.total === 'number' ? progress.total : null;
      updateToast(toastId, { subtitle: downloadProgressSubtitle(progress.downloaded, total) });
    });
    path = String(await invokeCommand('desktop_download_file', { id, url, name }));
  } catch (error) {
    dismissToast(toastId);
    throw new FileDownloadError(typeof error === 'string' && error !== '' ? error : DOWNLOAD_FAILED_TEXT);
  } finally {
    unlisten?.();
  }
  dismissToast(toastId);
  pushToast({
    tone: 'success',
    message: `已保存「${savedFileName(path)}」`,
    subtitle: '在「下载」文件夹里',
    actions: [{ label: '在文件夹中显示', onClick: () => void revealDownload(path) }],
  });
  return path;
}
