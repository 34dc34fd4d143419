// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ShellBridge } from './bridge';
import { invokeCommand, listenShellEvent, NotInShellError } from './commands';
import * as notifications from './notifications';
import * as shellWindow from './window';

function fakeBridge(overrides: Partial<ShellBridge> = {}) {
  const listeners = new Map<string, (payload: unknown) => void>();
  const bridge = {
    invoke: vi.fn(async () => null),
    listen: vi.fn((event: string, cb: (payload: unknown) => void) => {
      listeners.set(event, cb);
      return () => listeners.delete(event);
    }),
    window: {
      startDragging: vi.fn(async () => undefined),
      minimize: vi.fn(async () => undefined),
      toggleMaximize: vi.fn(async () => undefined),
      close: vi.fn(async () => undefined),
      isFocused: vi.fn(async () => true),
      requestUserAttention: vi.fn(async () => undefined),
      onFocusChanged: vi.fn(() => () => undefined),
    },
    notification: {
      isPermissionGranted: vi.fn(async () => true),
      requestPermission: vi.fn(async () => 'prompt'),
      send: vi.fn(async () => undefined),
    },
    ...overrides,
  };
  window.__WEXACHAT__ = bridge as unknown as ShellBridge;
  return { bridge, listeners };
}

afterEach(() => {
  delete window.__WEXACHAT__;
});

describe('outside the shell', () => {
  it('commands reject with a non-string error and everything else answers "no"', async () => {
    await expect(invokeCommand('get_desktop_autostart_enabled', {})).rejects.toBeInstanceOf(NotInShellError);
    const unlisten = await listenShellEvent('wexachat-tray-blink', () => undefined);
    expect(() => unlisten()).not.toThrow();
    expect(await shellWindow.isFocused()).toBe(false);
    await expect(shellWindow.minimize()).resolves.toBeUndefined();
    expect(await notifications.isPermissionGranted()).toBe(false);
    expect(await notifications.requestPermission()).toBe('default');
    await expect(notifications.sendNotification({ title: 't' })).resolves.toBeUndefined();
  });
});

describe('inside the shell', () => {
  it('passes the command name and arguments, and the shell message string on failure', async () => {
    const { bridge } = fakeBridge({ invoke: vi.fn(async () => Promise.reject('only http/https URLs can be opened')) });
    await expect(invokeCommand('open_external_url', { url: 'ftp://x' })).rejects.toBe(
      'only http/https URLs can be opened',
    );
    expect(bridge.invoke).toHaveBeenCalledWith('open_external_url', { url: 'ftp://x' });
    await invokeCommand('desktop_update_cancel').catch(() => undefined);
    expect(bridge.invoke).toHaveBeenLastCalledWith('desktop_update_cancel', {});
  });

  it('delivers event payloads until unlistened', async () => {
    const { listeners } = fakeBridge();
    const seen: unknown[] = [];
    const unlisten = await listenShellEvent('wexachat-file-download-progress', (p) => seen.push(p.downloaded));
    listeners.get('wexachat-file-download-progress')?.({ id: 'a', downloaded: 5, total: null });
    unlisten();
    expect(seen).toEqual([5]);
    expect(listeners.has('wexachat-file-download-progress')).toBe(false);
  });

  it('maps the desktop permission answer to the page terms', async () => {
    fakeBridge();
    expect(await notifications.requestPermission()).toBe('default');
    expect(await notifications.isPermissionGranted()).toBe(true);
    expect(await shellWindow.isFocused()).toBe(true);
  });
});
