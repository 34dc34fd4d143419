// The window operations the frame uses; failures are ignored (the shell's own handlers decide).
import * as shellWindow from '../shell/window';

type Unlisten = () => void;

function ignore(run: () => unknown): void {
  try {
    const result = run();
    if (result && typeof (result as Promise<unknown>).catch === 'function') (result as Promise<unknown>).catch(() => undefined);
  } catch {
    /* ignored */
  }
}

export const frameWindow = {
  startDragging: () => ignore(() => shellWindow.startDragging()),
  minimize: () => ignore(() => shellWindow.minimize()),
  toggleMaximize: () => ignore(() => shellWindow.toggleMaximize()),
  close: () => ignore(() => shellWindow.close()),
  /** Subscribes to the shell's focus changes; the result cancels (also before the subscription settled). */
  onFocusChanged(callback: (focused: boolean) => void): Unlisten {
    let cancelled = false;
    let unlisten: Unlisten | null = null;
    try {
      const result = shellWindow.onFocusChanged(callback) as unknown as Unlisten | Promise<Unlisten>;
      if (typeof result === 'function') unlisten = result;
      else if (result && typeof result.then === 'function') {
        result.then(
          (off) => {
            if (cancelled) off();
            else unlisten = off;
          },
          () => undefined,
        );
      }
    } catch {
      /* no shell focus events here */
    }
    return () => {
      cancelled = true;
      unlisten?.();
    };
  },
};
