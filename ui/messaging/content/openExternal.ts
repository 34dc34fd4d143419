import { invokeCommand } from '../../desktop/shell/commands';
import { isDesktopShell } from '../../desktop/shell/host';
import { isWebAddress } from './links';

function openInBrowser(url: string): void {
  window.open(url, '_blank', 'noopener,noreferrer');
}

/**
 * Opens a web address outside the interface: through the shell when running inside it, else (or
 * when the shell refuses) in a new browsing context without opener. Non-web addresses are ignored.
 */
export async function openExternal(address: unknown): Promise<void> {
  if (typeof address !== 'string') return;
  const url = address.trim();
  if (!isWebAddress(url)) return;
  if (isDesktopShell()) {
    try {
      await invokeCommand('open_external_url', { url });
      return;
    } catch {
      // The shell could not hand the address to the system; the page still can.
    }
  }
  openInBrowser(url);
}

function linkOf(target: EventTarget | null): HTMLAnchorElement | null {
  if (!target || typeof (target as Element).closest !== 'function') return null;
  return (target as Element).closest('a[href]');
}

/**
 * Routes every left-click on an http(s) link in the shell through `openExternal`, so the web view
 * itself never navigates away. Returns the function that removes the handler.
 */
export function installLinkInterception(root: Document = document): () => void {
  const onClick = (event: MouseEvent) => {
    if (event.defaultPrevented || event.button !== 0 || !isDesktopShell()) return;
    const link = linkOf(event.target);
    const href = link?.getAttribute('href')?.trim();
    if (!href || !isWebAddress(href)) return;
    event.preventDefault();
    void openExternal(href);
  };
  root.addEventListener('click', onClick, true);
  return () => root.removeEventListener('click', onClick, true);
}
