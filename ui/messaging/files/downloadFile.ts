// One click on a shared file: through the shell into Downloads when the server gives a direct
// address, else saved by the page itself.
import { isDesktopShell } from '../../desktop/shell/host';
import { fetchDirectLink } from './directLink';
import { saveThroughShell } from './desktopDownload';
import { saveInPage } from './inPageSave';

export interface SharedFile {
  conversationId: number;
  fileId: number;
  name: string;
}

/**
 * Downloads a shared file. Resolves with the saved path (desktop) or null (saved by the page);
 * rejects with the failure, which `downloadFailure` turns into the text to show.
 */
export async function downloadSharedFile({ conversationId, fileId, name }: SharedFile): Promise<string | null> {
  if (isDesktopShell()) {
    const url = await fetchDirectLink(conversationId, fileId);
    if (url !== null) return saveThroughShell(conversationId, fileId, url, name);
  }
  await saveInPage(conversationId, fileId, name, null);
  return null;
}
