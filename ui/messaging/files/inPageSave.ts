// Saving a file through the web view's own download mechanism, for the browser and for servers
// without direct addresses.
import { apiDownload } from '../../core/api/request';
import { dismissToast, pushToast } from '../../core/state/toastStore';
import { filePath } from './directLink';

const PROGRESS_TOAST_MS = 600_000;
const REVOKE_AFTER_MS = 30_000;

async function fetchDirect(url: string): Promise<Blob | null> {
  try {
    const response = await fetch(url);
    return response.ok ? await response.blob() : null;
  } catch {
    return null;
  }
}

function offerToBrowser(blob: Blob, name: string): void {
  const href = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = href;
  link.download = name;
  link.style.display = 'none';
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(href), REVOKE_AFTER_MS);
}

export async function saveInPage(
  conversationId: number,
  fileId: number,
  name: string,
  directUrl: string | null,
): Promise<void> {
  const toastId = pushToast({ tone: 'info', message: `正在下载「${name}」`, duration: PROGRESS_TOAST_MS, merge: false });
  try {
    const blob =
      (directUrl ? await fetchDirect(directUrl) : null) ??
      (await apiDownload(filePath(conversationId, fileId, 'download')));
    offerToBrowser(blob, name);
  } finally {
    dismissToast(toastId);
  }
  pushToast({ tone: 'success', message: `「${name}」已开始保存`, subtitle: '保存在浏览器的下载位置' });
}
