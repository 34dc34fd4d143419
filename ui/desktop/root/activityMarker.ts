// Pauses decorative animations while the window is inactive or the page is hidden.

export const MOTION_ATTRIBUTE = 'data-wc-motion';
export const BLUR_SETTLE_MS = 400;

export interface ActivityMarkerEnv {
  root: HTMLElement;
  doc: Pick<Document, 'hidden' | 'hasFocus' | 'addEventListener' | 'removeEventListener'>;
  win: Pick<Window, 'addEventListener' | 'removeEventListener'>;
  /** The shell's focus-changed events; returns the unsubscription. */
  onShellFocusChanged?: (callback: (focused: boolean) => void) => () => void;
  setTimeout?: (callback: () => void, ms: number) => unknown;
  clearTimeout?: (handle: unknown) => void;
}

/** Installs the marker; the result removes the listeners and the marker. */
export function installActivityMarker(env: ActivityMarkerEnv): () => void {
  const later = env.setTimeout ?? ((callback, ms) => globalThis.setTimeout(callback, ms));
  const cancel = env.clearTimeout ?? ((handle) => globalThis.clearTimeout(handle as ReturnType<typeof setTimeout>));
  let active = env.doc.hasFocus();
  let pending: unknown = null;

  const apply = () => {
    if (env.doc.hidden || !active) env.root.setAttribute(MOTION_ATTRIBUTE, 'paused');
    else env.root.removeAttribute(MOTION_ATTRIBUTE);
  };
  const cancelPending = () => {
    if (pending !== null) cancel(pending);
    pending = null;
  };
  const becomeActive = () => {
    cancelPending();
    active = true;
    apply();
  };
  // A blur often precedes focus moving elsewhere inside the page; decide after it settles.
  const settleLater = (decide: () => boolean) => {
    cancelPending();
    pending = later(() => {
      pending = null;
      active = decide();
      apply();
    }, BLUR_SETTLE_MS);
  };

  const onFocus = () => becomeActive();
  const onBlur = () => settleLater(() => env.doc.hasFocus());
  const onVisibility = () => apply();

  env.win.addEventListener('focus', onFocus);
  env.win.addEventListener('blur', onBlur);
  env.doc.addEventListener('visibilitychange', onVisibility);
  const unlistenShell = env.onShellFocusChanged?.((focused) => {
    if (focused) becomeActive();
    else settleLater(() => false);
  });
  apply();

  return () => {
    cancelPending();
    env.win.removeEventListener('focus', onFocus);
    env.win.removeEventListener('blur', onBlur);
    env.doc.removeEventListener('visibilitychange', onVisibility);
    unlistenShell?.();
    env.root.removeAttribute(MOTION_ATTRIBUTE);
  };
}
