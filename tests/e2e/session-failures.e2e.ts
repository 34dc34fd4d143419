// How a session ends badly: a token the server no longer accepts, a suspension (at sign-in or
// pushed live), and an unreachable server.
import type { Page } from 'playwright-core';
import { describe, expect, inject, it } from 'vitest';
import { serverAndBrowser } from './support/suite';
import { openDesktopApp, rail, readStorage, screenshot, signIn } from './support/sessionUi';

const suite = serverAndBrowser();

const ghost = { id: 4242, username: 'ghost' };

describe('ending a session', () => {
  it('a token the server rejects at start-up ends on the sign-in screen without a message', async () => {
    const { page, context } = await openDesktopApp(suite.browser, inject('uiUrl'), {
      storage: {
        'wexachat-native-session': JSON.stringify({ token: 'no-such-token', user: ghost }),
        'wexachat-extension-state': JSON.stringify({ state: { token: 'no-such-token', currentUser: ghost }, version: 1 }),
      },
    });
    try {
      await page.getByRole('heading', { name: '欢迎回来' }).waitFor();
      expect(await page.getByRole('alert').count()).toBe(0);
      expect(await readStorage(page, 'wexachat-native-session')).toBeNull();
      const persisted = JSON.parse((await readStorage(page, 'wexachat-extension-state')) ?? '{}');
      expect(persisted.state.token ?? null).toBeNull();
    } finally {
      await context.close();
    }
  });

  it('a permanent suspension at sign-in shows the notice, and its appeal dialog loads the standing', async () => {
    const { user } = await suite.server.hooks.createUser({ username: 'banned_forever' });
    suite.server.hooks.suspendUser(user.id, { reason: '  发布广告  ' });
    const { page, context } = await openDesktopApp(suite.browser, inject('uiUrl'));
    try {
      await signIn(page, 'banned_forever', suite.server.demoPassword);
      const notice = page.getByRole('alertdialog', { name: '账号已被封禁' });
      await notice.waitFor();
      const text = await notice.textContent();
      expect(text).toContain('当前账号暂时无法登录或继续使用 WexaChat。');
      expect(text).toContain('发布广告');
      expect(text).toContain('永久封禁');
      await screenshot(page, 'suspension-notice');

      await notice.getByRole('button', { name: '查看处罚并申诉' }).click();
      const dialog = page.getByRole('dialog', { name: '处罚与申诉' });
      await dialog.getByText('分', { exact: true }).waitFor();
      await dialog.getByText(/账号封禁中，永久封禁。/).waitFor();
      await dialog.getByRole('button', { name: '关闭' }).click();

      await notice.getByRole('button', { name: '知道了' }).click();
      await page.getByRole('heading', { name: '欢迎回来' }).waitFor();
      expect(await notice.count()).toBe(0);
    } finally {
      await context.close();
    }
  });

  it('a suspension with an end shows it in China time whatever the machine zone', async () => {
    const { user } = await suite.server.hooks.createUser({ username: 'banned_until' });
    suite.server.hooks.suspendUser(user.id, { reason: null, bannedUntil: '2031-03-04T16:30:00Z' });
    const { page, context } = await openDesktopApp(suite.browser, inject('uiUrl'), { timezoneId: 'America/Los_Angeles' });
    try {
      await signIn(page, 'banned_until', suite.server.demoPassword);
      const notice = page.getByRole('alertdialog', { name: '账号已被封禁' });
      await notice.waitFor();
      const text = await notice.textContent();
      expect(text).toContain('至 2031/03/05 00:30（中国时间）');
      expect(text).toContain('管理员未提供具体原因');
    } finally {
      await context.close();
    }
  });

  it('a suspension pushed while signed in removes the session and leaves the sign-in screen', async () => {
    const { user } = await suite.server.hooks.createUser({ username: 'soon_banned', nickname: '快被封了' });
    const { page, context } = await openDesktopApp(suite.browser, inject('uiUrl'));
    try {
      // The live connection must be up before the event is pushed.
      const ready = waitForReadyFrame(page);
      await signIn(page, 'soon_banned', suite.server.demoPassword);
      await rail(page).waitFor();
      await ready;
      suite.server.hooks.suspendUser(user.id, { reason: '违规' });
      const notice = page.getByRole('alertdialog', { name: '账号已被封禁' });
      await notice.waitFor();
      expect(await readStorage(page, 'wexachat-native-session')).toBeNull();
      await notice.getByRole('button', { name: '知道了' }).click();
      await page.getByRole('heading', { name: '欢迎回来' }).waitFor();
      expect(await rail(page).count()).toBe(0);
    } finally {
      await context.close();
    }
  });

  it('an unreachable server shows the network error under the form', async () => {
    await suite.server.close();
    const { page, context } = await openDesktopApp(suite.browser, inject('uiUrl'));
    try {
      await signIn(page, 'anyone', 'whatever');
      const refusal = page.locator('[data-kind="request"]');
      await refusal.waitFor();
      expect(await refusal.textContent()).toMatch(/^无法连接到服务器：http:\/\/127\.0\.0\.1:\d+\/api\/v1\/auth\/login/);
    } finally {
      await context.close();
      await suite.restartServer();
    }
  });
});

/** Resolves when the page's socket has received the server's "connection.ready". */
function waitForReadyFrame(page: Page): Promise<void> {
  return new Promise((resolve) => {
    page.on('websocket', (socket) => {
      socket.on('framereceived', (frame) => {
        if (typeof frame.payload === 'string' && frame.payload.includes('"connection.ready"')) resolve();
      });
    });
  });
}
