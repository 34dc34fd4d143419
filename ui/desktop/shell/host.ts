// Host detection: is this page running inside the WexaChat desktop shell?

export const DESKTOP_MODE_MARKER = 'wexachat-desktop';

declare global {
  interface Window {
    __WexaChatAppMode?: string;
    __WEXACHAT__?: unknown;
  }
}

/** True inside the shell: the page carries the desktop marker or the shell's bridge object. */
export function isDesktopShell(): boolean {
  if (typeof window === 'undefined') return false;
  return window.__WexaChatAppMode === DESKTOP_MODE_MARKER || window.__WEXACHAT__ != null;
}
