// Short steps of the session suites: open the interface in desktop mode, fill the form, read state.
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { installDesktopBridge } from './desktopBridge';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
/** Screenshots the suites take for review; under build/, never committed. */
export const SHOTS_DIR = path.join(root, 'build/e2e-shots');

export interface OpenedApp {
  context: BrowserContext;
  page: Page;
}

export interface OpenOptions {
  userAgent?: string;
  timezoneId?: string;
  /** Local-storage entries written once, before the interface first starts. */
  storage?: Record<string, string>;
}

export async function openDesktopApp(browser: Browser, uiUrl: string, options: OpenOptions = {}): Promise<OpenedApp> {
  const context = await browser.newContext({
    viewport: { width: 1200, height: 780 },
    locale: 'zh-CN',
    userAgent: options.userAgent,
    timezoneId: options.timezoneId,
  });
  const page = await context.newPage();
  if (options.storage) {
    await page.addInitScript((entries: Record<string, string>) => {
      if (sessionStorage.getItem('wc-e2e-seeded')) return;
      sessionStorage.setItem('wc-e2e-seeded', '1');
      for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
    }, options.storage);
  }
  await installDesktopBridge(page);
  await page.goto(uiUrl);
  return { context, page };
}

export function nameField(page: Page) {
  return page.getByLabel('用户名', { exact: true });
}

export function passwordField(page: Page) {
  return page.getByLabel('密码', { exact: true });
}

export function confirmField(page: Page) {
  return page.getByLabel('确认密码', { exact: true });
}

export async function fillRegistration(page: Page, values: { username: string; nickname?: string; password: string; confirm?: string }) {
  await page.getByRole('tab', { name: '注册新账号' }).click();
  await nameField(page).fill(values.username);
  if (values.nickname !== undefined) await page.getByLabel(/^昵称/).fill(values.nickname);
  await passwordField(page).fill(values.password);
  await confirmField(page).fill(values.confirm ?? values.password);
}

export async function signIn(page: Page, username: string, password: string) {
  await page.getByRole('tab', { name: '登录' }).click();
  await nameField(page).fill(username);
  await passwordField(page).fill(password);
  await page.getByRole('button', { name: '登录', exact: true }).click();
}

/** The workspace is shown once the rail is there. */
export function rail(page: Page) {
  return page.getByRole('navigation', { name: '主导航' });
}

export function readStorage(page: Page, key: string): Promise<string | null> {
  return page.evaluate((k) => localStorage.getItem(k), key);
}

export async function screenshot(page: Page, name: string): Promise<string> {
  mkdirSync(SHOTS_DIR, { recursive: true });
  const file = path.join(SHOTS_DIR, `${name}.png`);
  await page.screenshot({ path: file });
  return file;
}
