// Steps shared by the alert suites: recorders installed on every load, and reading what they saw.
import type { Browser, Page } from 'playwright-core';
import { expect } from 'vitest';
import { configureDesktopBridge } from './support/desktopBridge';
import { openDesktopApp, rail, type OpenedApp } from './support/sessionUi';

export interface TimedRecord {
  kind: 'cmd' | 'op';
  name: string;
  args: any;
  at: number;
}

/** Installed on every load: sounds that start playing, and arrival times of the double's records. */
export function recordAlerts() {
  const w = window as unknown as { __alertPlays: string[]; __desktopBridge?: { records: Array<{ at?: number }> } };
  w.__alertPlays = [];
  const play = HTMLMediaElement.prototype.play;
  HTMLMediaElement.prototype.play = function (this: HTMLMediaElement) {
    // The alerts name what they play (built-in file or custom id); other audio shows its address.
    const source = this.dataset.sound || this.currentSrc || this.src;
    const custom = source.startsWith('snd:') || source.startsWith('blob:');
    w.__alertPlays.push(custom ? 'blob' : decodeURIComponent(new URL(source, location.href).pathname));
    return play.call(this);
  };
  const records = w.__desktopBridge?.records;
  if (records) {
    records.push = function (...items: Array<{ at?: number }>) {
      for (const item of items) item.at = Date.now();
      return Array.prototype.push.apply(this, items);
    };
  }
}

export const plays = (page: Page) => page.evaluate(() => (window as unknown as { __alertPlays: string[] }).__alertPlays.slice());
export const records = (page: Page) =>
  page.evaluate(() => (window as unknown as { __desktopBridge: { records: TimedRecord[] } }).__desktopBridge.records.slice());
export const named = async (page: Page, name: string) => (await records(page)).filter((r) => r.name === name);

/** The window is in the background: not focused, page hidden, and the desktop allows notifications. */
export async function lookAway(page: Page) {
  await configureDesktopBridge(page, { focused: false, notificationsGranted: true });
  await page.evaluate(() => {
    Document.prototype.hasFocus = () => false;
    Object.defineProperty(Document.prototype, 'visibilityState', { configurable: true, get: () => 'hidden' });
    Object.defineProperty(Document.prototype, 'hidden', { configurable: true, get: () => true });
  });
}

/** The user is looking at the window: focused and visible. */
export async function lookAt(page: Page) {
  await configureDesktopBridge(page, { focused: true, notificationsGranted: true });
  await page.evaluate(() => {
    Document.prototype.hasFocus = () => true;
    Object.defineProperty(Document.prototype, 'visibilityState', { configurable: true, get: () => 'visible' });
    Object.defineProperty(Document.prototype, 'hidden', { configurable: true, get: () => false });
  });
}

/**
 * Opens the interface signed in with the given stored app state, reloads it with the recorders in
 * place, and waits for the first connection's start sound.
 */
export async function openWithRecorders(
  browser: Browser,
  uiUrl: string,
  viewer: { id: number; token: string; username: string },
  state: Record<string, unknown> = {},
  storage: Record<string, string> = {},
): Promise<OpenedApp> {
  const user = { id: viewer.id, username: viewer.username };
  const opened = await openDesktopApp(browser, uiUrl, {
    storage: {
      'wexachat-native-session': JSON.stringify({ token: viewer.token, user }),
      'wexachat-extension-state': JSON.stringify({ state: { token: viewer.token, currentUser: user, ...state }, version: 1 }),
      ...storage,
    },
  });
  await opened.page.addInitScript(recordAlerts);
  await opened.page.reload();
  await rail(opened.page).waitFor();
  await expect.poll(() => plays(opened.page), { timeout: 15_000 }).toContain('/sounds/开始提示音.mp3');
  return opened;
}
