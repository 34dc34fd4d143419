// A stand-in for the shell's bridge object (window.__WEXACHAT__), placed before any page script
// so the interface runs in desktop mode. It answers every command and window operation and
// records them in window.__desktopBridge for the test to read.
import type { Page } from 'playwright-core';

export interface BridgeRecord {
  kind: 'cmd' | 'op';
  name: string;
  args: unknown;
}

export async function installDesktopBridge(page: Page): Promise<void> {
  await page.addInitScript(() => {
    const records: Array<{ kind: string; name: string; args: unknown }> = [];
    const focusListeners = new Set<(focused: boolean) => void>();
    const eventListeners = new Map<string, Set<(payload: unknown) => void>>();
    // Answers a suite may change while the page runs (see configureDesktopBridge).
    const config = { focused: true, notificationsGranted: false };
    const op = (name: string) => (args?: unknown) => {
      records.push({ kind: 'op', name, args: args ?? null });
      return Promise.resolve(name === 'window.isFocused' ? config.focused : null);
    };
    const answers: Record<string, unknown> = {
      get_desktop_autostart_enabled: false,
      set_desktop_autostart_enabled: false,
    };
    Object.defineProperty(window, '__desktopBridge', {
      value: {
        records,
        configure(next: Partial<typeof config>) {
          Object.assign(config, next);
        },
        focus(focused: boolean) {
          for (const callback of [...focusListeners]) callback(focused);
        },
        emit(event: string, payload: unknown) {
          for (const callback of [...(eventListeners.get(event) ?? [])]) callback(payload);
        },
      },
    });
    Object.defineProperty(window, '__WEXACHAT__', {
      value: Object.freeze({
        invoke(name: string, args: unknown = {}) {
          records.push({ kind: 'cmd', name, args });
          return Promise.resolve(name in answers ? answers[name] : null);
        },
        listen(event: string, callback: (payload: unknown) => void) {
          if (!eventListeners.has(event)) eventListeners.set(event, new Set());
          eventListeners.get(event)!.add(callback);
          return () => eventListeners.get(event)?.delete(callback);
        },
        window: Object.freeze({
          startDragging: op('window.startDragging'),
          minimize: op('window.minimize'),
          toggleMaximize: op('window.toggleMaximize'),
          close: op('window.close'),
          isFocused: op('window.isFocused'),
          requestUserAttention: op('window.requestUserAttention'),
          onFocusChanged(callback: (focused: boolean) => void) {
            focusListeners.add(callback);
            return () => focusListeners.delete(callback);
          },
        }),
        notification: Object.freeze({
          isPermissionGranted: () => Promise.resolve(config.notificationsGranted),
          requestPermission: () => Promise.resolve(config.notificationsGranted ? 'granted' : 'denied'),
          send: op('notification.send'),
        }),
      }),
    });
  });
}

/** Changes what the double answers for window focus and notification permission. */
export async function configureDesktopBridge(page: Page, config: { focused?: boolean; notificationsGranted?: boolean }): Promise<void> {
  await page.evaluate((next) => {
    (window as unknown as { __desktopBridge: { configure(c: object): void } }).__desktopBridge.configure(next);
  }, config);
}

export function bridgeRecords(page: Page): Promise<BridgeRecord[]> {
  return page.evaluate(() => (window as unknown as { __desktopBridge: { records: BridgeRecord[] } }).__desktopBridge.records.slice());
}

export async function clearBridgeRecords(page: Page): Promise<void> {
  await page.evaluate(() => {
    (window as unknown as { __desktopBridge: { records: unknown[] } }).__desktopBridge.records.length = 0;
  });
}
