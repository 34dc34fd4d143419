// Host detection: is this page running inside the WexaChat desktop shell, and on which system?
import './bridge';

/** Stored in `window.__WexaChatAppMode` by the desktop bundle. */
export const DESKTOP_MODE_MARKER = 'wexachat-desktop';

/** Marks the page as the desktop interface (when the script loads and when the root mounts). */
export function markDesktopMode(): void {
  if (typeof window !== 'undefined') window.__WexaChatAppMode = DESKTOP_MODE_MARKER;
}

/** True inside the shell: the page carries the desktop marker or the shell's bridge object. */
export function isDesktopShell(): boolean {
  if (typeof window === 'undefined') return false;
  return window.__WexaChatAppMode === DESKTOP_MODE_MARKER || window.__WEXACHAT__ != null;
}

/** A Mac user agent on a device that is not a touch tablet claiming to be a Mac. */
export function isMacUserAgent(userAgent: unknown, maxTouchPoints: unknown): boolean {
  if (typeof userAgent !== 'string' || !/Macintosh|Mac OS X/i.test(userAgent)) return false;
  return !(typeof maxTouchPoints === 'number' && maxTouchPoints > 1);
}

export function isMacHost(): boolean {
  if (typeof navigator === 'undefined') return false;
  return isMacUserAgent(navigator.userAgent, navigator.maxTouchPoints);
}
