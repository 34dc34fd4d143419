// Operations on the shell's main window. Outside the shell they do nothing and report "not focused".
import { shellBridge, type Unlisten } from './bridge';

export function startDragging(): Promise<void> {
  return shellBridge()?.window.startDragging() ?? Promise.resolve();
}

export function minimize(): Promise<void> {
  return shellBridge()?.window.minimize() ?? Promise.resolve();
}

export function toggleMaximize(): Promise<void> {
  return shellBridge()?.window.toggleMaximize() ?? Promise.resolve();
}

export function close(): Promise<void> {
  return shellBridge()?.window.close() ?? Promise.resolve();
}

export async function isFocused(): Promise<boolean> {
  const bridge = shellBridge();
  return bridge ? Boolean(await bridge.window.isFocused()) : false;
}

/** Requests user attention of the informational kind (the shell has no other kind). */
export function requestUserAttention(): Promise<void> {
  return shellBridge()?.window.requestUserAttention() ?? Promise.resolve();
}

/** Calls back with true when the window gains focus and false when it loses it. */
export async function onFocusChanged(callback: (focused: boolean) => void): Promise<Unlisten> {
  const bridge = shellBridge();
  if (!bridge) return () => undefined;
  return bridge.window.onFocusChanged((focused) => callback(Boolean(focused)));
}
