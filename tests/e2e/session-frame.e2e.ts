// The frame around the signed-in interface: title bar (drag, window buttons, identity, online
// counter, own card), activity and font-scale markers, the rail and the settings screen.
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import { startDevServer, type DevServer } from '../../devserver/src/server';
import { launchChromium } from './support/chromium';
import { bridgeRecords, clearBridgeRecords } from './support/desktopBridge';
import { openDesktopApp, rail, screenshot, type OpenOptions } from './support/sessionUi';

const MAC_UA = 'Mozilla/5.0 (Macintosh; Intel Mac OS X 14_5) AppleWebKit/605.1.15 (KHTML, like Gecko)';

let server: DevServer;
let browser: Browser;
let session: { token: string; user: { id: number; username: string } };

beforeAll(async () => {
  server = await startDevServer({ port: inject('apiPort') });
  browser = await launchChromium();
  const created = await server.hooks.createUser({ username: 'lin_frame', nickname: '林框' });
  session = { token: created.token, user: { id: created.user.id, username: 'lin_frame' } };
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
});

async function openSignedIn(extra: OpenOptions & { state?: Record<string, unknown> } = {}) {
  const opened = await openDesktopApp(browser, inject('uiUrl'), {
    ...extra,
    storage: {
      'wexachat-native-session': JSON.stringify(session),
      'wexachat-extension-state': JSON.stringify({ state: { token: session.token, currentUser: session.user, ...extra.state }, version: 1 }),
    },
  });
  await rail(opened.page).waitFor();
  await opened.page.getByRole('button', { name: '林框，我的资料卡' }).waitFor();
  return opened;
}

async function opNames(page: Page): Promise<string[]> {
  return (await bridgeRecords(page)).filter((r) => r.kind === 'op').map((r) => r.name);
}

describe('title bar', () => {
  it('drags only from the bar itself with the primary button; window buttons do their own operation', async () => {
    const { page, context } = await openSignedIn();
    try {
      const bar = page.locator('header.wc-titlebar');
      const box = (await bar.boundingBox())!;
      const emptySpot = { x: box.x + box.width / 2, y: box.y + box.height / 2 };

      await clearBridgeRecords(page);
      await page.mouse.move(emptySpot.x, emptySpot.y);
      await page.mouse.down();
      await page.mouse.up();
      expect(await opNames(page)).toEqual(['window.startDragging']);

      await clearBridgeRecords(page);
      await page.mouse.down({ button: 'right' });
      await page.mouse.up({ button: 'right' });
      await page.getByRole('button', { name: '最小化窗口' }).click();
      await page.getByRole('button', { name: '最大化或还原窗口' }).click();
      await page.getByRole('button', { name: '隐藏到托盘' }).click();
      expect(await opNames(page)).toEqual(['window.minimize', 'window.toggleMaximize', 'window.close']);

      await clearBridgeRecords(page);
      await page.getByText('咕咕咕~').click();
      expect(await opNames(page)).toEqual(['window.startDragging']);
      await clearBridgeRecords(page);
      await page.getByRole('button', { name: /^在线 \d+$/ }).click();
      expect(await opNames(page)).toEqual([]);
    } finally {
      await context.close();
    }
  });

  it('on a Mac host leaves room for the system buttons and draws none of its own', async () => {
    const { page, context } = await openSignedIn({ userAgent: MAC_UA });
    try {
      expect(await page.getByRole('button', { name: '最小化窗口' }).count()).toBe(0);
      const padding = await page.locator('header.wc-titlebar').evaluate((el) => getComputedStyle(el).paddingLeft);
      expect(padding).toBe('84px');
    } finally {
      await context.close();
    }
  });

  it('shows the online counter with its popover, and the own profile card', async () => {
    const { page, context } = await openSignedIn();
    try {
      const counter = page.getByRole('button', { name: /^在线 \d+$/ });
      await expect.poll(() => counter.textContent(), { timeout: 10_000 }).toBe('在线 1');
      expect(await counter.getAttribute('title')).toBe('当前在线 1 人');
      await counter.hover();
      const popover = page.getByRole('dialog', { name: '当前在线' });
      await popover.getByText('@lin_frame · ID').waitFor();
      await page.mouse.move(5, 600);
      await popover.waitFor({ state: 'detached' });

      const identity = page.getByRole('button', { name: '林框，我的资料卡' });
      await identity.click();
      const card = page.getByRole('dialog', { name: '我的资料卡' });
      await card.waitFor();
      await card.getByText('@lin_frame').waitFor();
      await card.getByRole('button', { name: `ID ${session.user.id}` }).waitFor();
      await card.getByRole('button', { name: '还没有写签名，点这里写一句' }).waitFor();
      await card.getByText('未绑定').waitFor();
      await screenshot(page, 'own-profile-card');
      await expect.poll(() => page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('我的资料卡');
      await page.keyboard.press('Escape');
      await card.waitFor({ state: 'detached' });
      expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('林框，我的资料卡');

      await identity.click();
      await card.getByRole('button', { name: '编辑资料' }).click();
      await card.waitFor({ state: 'detached' });
      await page.getByRole('heading', { name: '我的资料', level: 2 }).waitFor();
    } finally {
      await context.close();
    }
  });
});

describe('root markers', () => {
  it('writes the font-scale markers and pauses decorations 400 ms after the shell loses focus', async () => {
    const { page, context } = await openSignedIn({ state: { uiFontScale: 3 } });
    try {
      const root = page.locator('#wexachat-root');
      expect(await root.getAttribute('data-desktop-app')).toBe('true');
      expect(await root.getAttribute('data-font-scale')).toBe('3');
      expect(await root.evaluate((el) => el.style.getPropertyValue('--wc-font-multiplier'))).toBe('1.16');
      expect(await page.evaluate(() => (window as unknown as { __WexaChatAppMode?: string }).__WexaChatAppMode)).toBeTruthy();

      await page.evaluate(() => (window as unknown as { __desktopBridge: { focus(v: boolean): void } }).__desktopBridge.focus(false));
      await expect.poll(() => root.getAttribute('data-wc-motion')).toBe('paused');
      await page.evaluate(() => (window as unknown as { __desktopBridge: { focus(v: boolean): void } }).__desktopBridge.focus(true));
      expect(await root.getAttribute('data-wc-motion')).toBeNull();
    } finally {
      await context.close();
    }
  });
});

describe('workspace and settings', () => {
  it('switches between three and two columns and offers every settings tab', async () => {
    const { page, context } = await openSignedIn();
    try {
      const workspace = page.locator('.wc-workspace');
      expect(await workspace.getAttribute('data-columns')).toBe('3');
      expect(await page.getByRole('button', { name: '聊天' }).getAttribute('aria-current')).toBe('page');
      // No leaderboard is available, so the ranking button is absent.
      expect(await page.getByRole('button', { name: '排行榜' }).count()).toBe(0);
      for (const label of ['联系人', '动态', '组队中心', '机器人', '风纪', '主页', '创建群聊', '任务', '收藏', '公告', '设置']) {
        expect(await rail(page).getByRole('button', { name: label, exact: true }).count()).toBe(1);
      }

      await page.getByRole('button', { name: '联系人' }).click();
      expect(await workspace.getAttribute('data-columns')).toBe('2');
      expect(await page.getByRole('complementary', { name: '会话列表' }).count()).toBe(0);
      await page.getByRole('button', { name: '聊天' }).click();
      expect(await page.getByRole('complementary', { name: '会话列表' }).evaluate((el) => el.getBoundingClientRect().width)).toBe(268);

      await page.getByRole('button', { name: '设置' }).click();
      const menu = page.getByRole('navigation', { name: '设置' });
      for (const label of ['我的资料', '账号与安全', '外观', '通用', '举报记录', '处罚与申诉', '关于与更新']) {
        await menu.getByRole('button', { name: label }).waitFor();
      }
      await menu.getByRole('button', { name: '通用' }).click();
      await page.getByRole('switch', { name: '开机自动启动' }).waitFor();
      await menu.getByRole('button', { name: '处罚与申诉' }).click();
      await page.getByText('你的违规记分、处罚记录，以及对处罚的申诉。').waitFor();
      await menu.getByRole('button', { name: '账号与安全' }).click();
      await page.getByText('修改密码需要先绑定 CCW 账号，用来验证是你本人。').waitFor();
      await menu.getByRole('button', { name: '我的资料' }).click();
      await screenshot(page, 'settings-screen');
    } finally {
      await context.close();
    }
  });

  it('edits the profile with an undo/save bar and saves it', async () => {
    const { page, context } = await openSignedIn();
    try {
      await page.getByRole('button', { name: '设置' }).click();
      const nickname = page.getByLabel('昵称', { exact: true });
      await nickname.fill('林新名');
      const bar = page.getByRole('region', { name: '未保存的修改' });
      await bar.getByRole('button', { name: '撤销' }).click();
      expect(await nickname.inputValue()).toBe('林框');
      expect(await bar.count()).toBe(0);

      await nickname.fill('林新名');
      await page.getByLabel('个人简介').fill('写点什么');
      await bar.getByRole('button', { name: '保存修改' }).click();
      await page.getByText('资料已保存。').waitFor();
      await page.getByRole('button', { name: '林新名，我的资料卡' }).waitFor();
      await page.locator('.wc-titlebar').getByText('写点什么').waitFor();
      expect(server.db.prepare('SELECT nickname, bio FROM users WHERE id = ?').get(session.user.id)).toEqual({
        nickname: '林新名',
        bio: '写点什么',
      });
      expect(await bar.count()).toBe(0);
    } finally {
      await context.close();
    }
  });
});
