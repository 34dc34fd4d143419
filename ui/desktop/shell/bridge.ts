// The bridge object the shell places on `window` before any page script runs (see README.md).

export type Unlisten = () => void;

export interface ShellBridge {
  /** Calls one of the shell's commands; rejects with the shell's message string. */
  invoke(name: string, args?: unknown): Promise<unknown>;
  /** Subscribes to a named shell event; the callback receives the event's payload. */
  listen(event: string, callback: (payload: unknown) => void): Unlisten;
  readonly window: {
    startDragging(): Promise<void>;
    minimize(): Promise<void>;
    toggleMaximize(): Promise<void>;
    close(): Promise<void>;
    isFocused(): Promise<boolean>;
    requestUserAttention(): Promise<void>;
    onFocusChanged(callback: (focused: boolean) => void): Unlisten;
  };
  readonly notification: {
    isPermissionGranted(): Promise<boolean>;
    requestPermission(): Promise<string>;
    send(options: { title: string; body?: string | null }): Promise<void>;
  };
}

declare global {
  interface Window {
    __WexaChatAppMode?: string;
    __WEXACHAT__?: ShellBridge;
  }
}

/** The shell's bridge, or null outside the shell. */
export function shellBridge(): ShellBridge | null {
  if (typeof window === 'undefined') return null;
  const bridge = window.__WEXACHAT__;
  return bridge && typeof bridge.invoke === 'function' ? bridge : null;
}
