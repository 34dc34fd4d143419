// The update flow in Chromium against the reference server: releases come from a real release
// folder, the shell is a hand-driven bridge double.
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, inject, it } from 'vitest';
import { startDevServer, type DevServer } from '../../devserver/src/server';
import { launchChromium } from './support/chromium';
import {
  bridgeCalls,
  emitShellEvent,
  installBridgeDouble,
  runStartupCheck,
  ReleaseFolder,
  settleCommand,
  type BridgeOptions,
} from './update-support';

const PREFERENCES_KEY = 'wexachat-desktop-update';
const MANUAL_TOAST = '已在访达中打开新版本：把 WexaChat 拖进「应用程序」替换旧版本，然后重新打开。';

let server: DevServer;
let browser: Browser;
let releases: ReleaseFolder;
let context: BrowserContext | undefined;
let page: Page;

beforeAll(async () => {
  releases = new ReleaseFolder();
  server = await startDevServer({ port: inject('apiPort'), releasesDir: releases.dir });
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
  releases?.remove();
});

beforeEach(() => releases.clear());

afterEach(async () => {
  await context?.close();
  context = undefined;
});

async function openApp(options: BridgeOptions = {}): Promise<void> {
  context = await browser.newContext();
  page = await context.newPage();
  await installBridgeDouble(page, options);
  await page.clock.install();
  await page.goto(inject('uiUrl'));
}

function runFirstCheck(): Promise<void> {
  return runStartupCheck(page);
}

function pill(label: string) {
  return page.locator('.wc-update-pill', { hasText: label });
}

async function buttonNames(dialog: ReturnType<Page['getByRole']>): Promise<string[]> {
  return dialog.getByRole('button').allInnerTexts();
}

async function stillShownAfterDismissAttempts(dialog: ReturnType<Page['getByRole']>): Promise<void> {
  await page.keyboard.press('Escape');
  await page.mouse.click(4, 4);
  await page.waitForTimeout(300);
  expect(await dialog.isVisible()).toBe(true);
}

describe('update flow', () => {
  it('announces a newer release, downloads it with moving progress and explains a manual install', async () => {
    const pkg = releases.publish('2.0.4');
    await openApp();
    await runFirstCheck();

    const sheet = page.getByRole('dialog', { name: 'WexaChat 2.0.4' });
    await sheet.waitFor();
    const text = await sheet.innerText();
    for (const part of ['发现新版本', '当前 v2.0.3', '1.4 MB', '2025 年 6 月 1 日', '本次更新：', '更快的启动']) {
      expect(text).toContain(part);
    }
    expect(await sheet.locator('strong', { hasText: '2.0.4' }).count()).toBe(1);
    expect(await buttonNames(sheet)).toEqual(['跳过此版本', '稍后', '下载并安装']);

    await sheet.getByRole('button', { name: '下载并安装' }).click();
    await expect.poll(async () => (await bridgeCalls(page, 'desktop_update_download')).length).toBe(1);
    const [download] = await bridgeCalls(page, 'desktop_update_download');
    expect(download.args).toEqual({
      url: `${server.url}/releases/files/${pkg.fileName}`,
      version: '2.0.4',
      sha256: pkg.sha256,
      expectedSize: pkg.size,
      fileName: pkg.fileName,
    });
    await sheet.getByText('准备下载 / 1.4 MB').waitFor();
    expect(await buttonNames(sheet)).toEqual(['取消下载', '后台下载']);

    const bar = sheet.getByRole('progressbar');
    for (const [downloaded, percent] of [
      [Math.floor(pkg.size / 4), '25'],
      [Math.floor(pkg.size * 0.6), '60'],
    ] as const) {
      await emitShellEvent(page, 'wexachat-update-progress', { downloaded, total: pkg.size });
      await expect.poll(() => bar.getAttribute('aria-valuenow')).toBe(percent);
      await sheet.getByText(`${percent}%`).waitFor();
      await pill(`下载更新 ${percent}%`).waitFor();
    }

    await settleCommand(page, 'desktop_update_download', '/tmp/WexaChatUpdate/WexaChat-2.0.4-macos-app.tar.gz');
    await sheet.getByText('已准备好').waitFor();
    expect(await buttonNames(sheet)).toEqual(['稍后安装', '安装并重启']);
    await pill('重启以更新').waitFor();

    await sheet.getByRole('button', { name: '安装并重启' }).click();
    await page.getByText(MANUAL_TOAST).waitFor();
    await sheet.waitFor({ state: 'detached' });
    expect((await bridgeCalls(page, 'desktop_update_install')).map((call) => call.args)).toEqual([
      { path: '/tmp/WexaChatUpdate/WexaChat-2.0.4-macos-app.tar.gz' },
    ]);
    expect(await page.evaluate(() => localStorage.getItem('wexachat-desktop-updating-to'))).toBeNull();
  });

  it('keeps a forced release on screen, even with automatic checks off and the version skipped', async () => {
    releases.publish('2.0.4', { min_supported_version: '2.0.4' });
    await openApp({ storage: { [PREFERENCES_KEY]: JSON.stringify({ autoCheck: false, skippedVersion: '2.0.4' }) } });
    await runFirstCheck();

    const sheet = page.getByRole('alertdialog');
    await sheet.waitFor();
    const text = await sheet.innerText();
    for (const part of ['需要更新', '当前版本已停止支持，请更新后继续使用', '更新完成前暂时无法使用 WexaChat，聊天记录不会丢失。']) {
      expect(text).toContain(part);
    }
    expect(await buttonNames(sheet)).toEqual(['下载并安装']);
    await stillShownAfterDismissAttempts(sheet);

    await sheet.getByRole('button', { name: '下载并安装' }).click();
    await sheet.getByText('准备下载', { exact: false }).waitFor();
    expect(await buttonNames(sheet)).toEqual(['取消下载']);
    await stillShownAfterDismissAttempts(sheet);

    // A cancelled download returns quietly to the offer.
    await sheet.getByRole('button', { name: '取消下载' }).click();
    await sheet.getByRole('button', { name: '下载并安装' }).waitFor();
    expect(await bridgeCalls(page, 'desktop_update_cancel')).toHaveLength(1);
  });

  it('stays quiet about a skipped version on the automatic check, and announces a newer one', async () => {
    releases.publish('2.0.4');
    await openApp({ storage: { [PREFERENCES_KEY]: JSON.stringify({ skippedVersion: '2.0.4' }) } });
    await runFirstCheck();
    // The title bar still tells; only the sheet stays closed.
    await pill('新版本 v2.0.4').waitFor();
    expect(await page.getByRole('dialog').count()).toBe(0);

    releases.publish('2.0.5');
    await page.reload();
    await runFirstCheck();
    await page.getByRole('dialog', { name: 'WexaChat 2.0.5' }).waitFor();
  });

  it('greets once after an update installed itself', async () => {
    await openApp({ storage: { 'wexachat-desktop-updating-to': '2.0.3' } });
    await page.getByText('已更新到 v2.0.3').waitFor();
    expect(await page.evaluate(() => localStorage.getItem('wexachat-desktop-updating-to'))).toBeNull();
    await page.reload();
    await page.waitForTimeout(500);
    expect(await page.getByText('已更新到 v2.0.3').count()).toBe(0);
  });
});
