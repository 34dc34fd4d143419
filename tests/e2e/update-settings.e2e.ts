// The "软件更新" card and the change-log dialog on the settings page, signed in, in Chromium
// against the reference server and its release folder.
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import { startDevServer, type DevServer } from '../../devserver/src/server';
import { launchChromium } from './support/chromium';
import { installBridgeDouble, ReleaseFolder, runStartupCheck } from './update-support';

let server: DevServer;
let browser: Browser;
let releases: ReleaseFolder;
let context: BrowserContext | undefined;
let page: Page;

beforeAll(async () => {
  releases = new ReleaseFolder();
  // 25 stable releases up to the running version (two pages), and one newer beta.
  for (let minor = 1; minor <= 24; minor += 1) releases.publish(`1.${minor}.0`, {}, 2048);
  releases.publish('2.0.3', { changelog: '- 当前这一版' }, 2048);
  releases.publish('2.1.0', { channel: 'beta', changelog: '测试内容：\n- 新的 **实验** 功能' }, 2048);
  server = await startDevServer({ port: inject('apiPort'), releasesDir: releases.dir });
  browser = await launchChromium();
});

afterAll(async () => {
  await context?.close();
  await browser?.close();
  await server?.close();
  releases?.remove();
});

async function openSettingsSignedIn(): Promise<void> {
  const { user, token } = await server.hooks.createUser({ username: 'updater', nickname: '更新测试' });
  const signedIn = { id: user.id, username: user.username };
  context = await browser.newContext({ viewport: { width: 1200, height: 800 }, locale: 'zh-CN' });
  page = await context.newPage();
  await installBridgeDouble(page, {
    storage: {
      'wexachat-native-session': JSON.stringify({ token, user: signedIn }),
      'wexachat-extension-state': JSON.stringify({ state: { token, currentUser: signedIn }, version: 1 }),
    },
  });
  await page.clock.install();
  await page.goto(inject('uiUrl'));
  // The start-up check first, so the steps below never race it.
  await runStartupCheck(page);
  await page.getByRole('navigation', { name: '主导航' }).getByRole('button', { name: '设置' }).click();
  await page.getByRole('button', { name: '关于与更新' }).click();
}

describe('settings: software update', () => {
  it('checks on demand, switches to the beta channel and pages through past releases', async () => {
    await openSettingsSignedIn();
    const card = page.getByRole('region', { name: '软件更新' });
    await card.waitFor();
    expect(await card.innerText()).toContain('当前版本 v2.0.3');
    await card.getByText('已是最新版本 · 刚刚检查过').waitFor();

    // A manual check always answers in the sheet.
    await card.getByRole('button', { name: '检查更新' }).click();
    const sheet = page.getByRole('dialog', { name: '已是最新版本' });
    await sheet.getByText('当前版本 v2.0.3，无需更新。').waitFor();
    await sheet.getByRole('button', { name: '好的' }).click();
    await sheet.waitFor({ state: 'detached' });

    // The beta channel is saved and checked at once; its newer build is offered.
    const beta = card.getByRole('switch', { name: '接收测试版' });
    await beta.click();
    expect(await beta.getAttribute('aria-checked')).toBe('true');
    const offer = page.getByRole('dialog', { name: 'WexaChat 2.1.0' });
    await offer.getByText('新的').waitFor();
    await offer.getByRole('button', { name: '稍后' }).click();
    await card.getByText('发现新版本 v2.1.0').waitFor();
    expect(await card.locator('.wc-update-card-actions').getByRole('button').allInnerTexts()).toEqual([
      '查看更新内容',
      '下载并安装',
    ]);
    expect(JSON.parse((await page.evaluate(() => localStorage.getItem('wexachat-desktop-update')))!)).toEqual({
      autoCheck: true,
      skippedVersion: null,
      channel: 'beta',
    });

    await card.getByRole('button', { name: '查看更新内容' }).click();
    await offer.getByRole('button', { name: '跳过此版本' }).click();
    await page.getByText('v2.1.0 不会再自动提醒，手动检查仍然可以安装。').waitFor();

    await card.getByRole('button', { name: '更新日志' }).click();
    const log = page.getByRole('dialog', { name: '更新日志' });
    const entries = log.locator('article');
    await expect.poll(() => entries.count()).toBe(20);
    const first = await entries.first().innerText();
    for (const part of ['v2.1.0', '最新', '测试版', '测试内容：', '2025 年 6 月 1 日']) expect(first).toContain(part);
    expect(await entries.first().locator('strong', { hasText: '实验' }).count()).toBe(1);
    expect(await entries.nth(1).innerText()).toContain('当前版本');

    await log.getByRole('button', { name: '查看更早的版本' }).click();
    await expect.poll(() => entries.count()).toBe(26);
    expect(await entries.last().innerText()).toContain('v1.1.0');
    expect(await log.getByRole('button', { name: '查看更早的版本' }).count()).toBe(0);

    await page.keyboard.press('Escape');
    await log.waitFor({ state: 'detached' });
  });
});
