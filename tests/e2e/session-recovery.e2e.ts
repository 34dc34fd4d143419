// Account recovery against the reference server: the account check of the forgotten-password
// dialog, the instant reset by a CCW comment with its automatic retry, and the password change.
import type { Page } from 'playwright-core';
import { describe, expect, inject, it } from 'vitest';
import { serverAndBrowser } from './support/suite';
import { nameField, openDesktopApp, rail, screenshot, signIn } from './support/sessionUi';

const suite = serverAndBrowser();

function countLookups(page: Page): { names: string[] } {
  const seen = { names: [] as string[] };
  page.on('request', (request) => {
    const url = new URL(request.url());
    if (url.pathname.endsWith('/auth/account-lookup')) seen.names.push(url.searchParams.get('username') ?? '');
  });
  return seen;
}

describe('forgotten password', () => {
  it('checks the account after typing stops and resets the password once the comment is seen', async () => {
    await suite.server.hooks.createUser({ username: 'ccw_owner', password: 'oldpass1', ccw_student_oid: 'abc123' });
    const { page, context } = await openDesktopApp(suite.browser, inject('uiUrl'));
    const lookups = countLookups(page);
    try {
      await nameField(page).fill('ccw_owner');
      await page.getByRole('button', { name: '忘记密码？' }).click();
      const dialog = page.getByRole('dialog', { name: '找回密码' });
      await dialog.getByText('该账号已绑定 CCW，可使用验证码快速重置').waitFor();
      expect(lookups.names).toEqual(['ccw_owner']);
      await screenshot(page, 'forgot-password');

      const name = dialog.getByLabel('用户名');
      await name.fill('ab');
      await name.fill('a b');
      await dialog.getByText('账号仅可使用英文字母、数字、下划线、点和短横线。').waitFor();
      await name.fill('nobody_here');
      await dialog.getByText('账号不存在，请检查用户名是否输入正确。').waitFor();
      expect(lookups.names).toEqual(['ccw_owner', 'nobody_here']);

      await name.fill('ccw_owner');
      await dialog.getByRole('button', { name: '获取验证码' }).click();
      await dialog.getByText('CCW 验证码快速重置').waitFor();
      await dialog.getByText('你的验证码（10 分钟内有效）').waitFor();
      const code = (await dialog.locator('.wc-code-text').textContent())!;
      await dialog.getByLabel('新密码').fill('newpass1');
      await dialog.getByRole('button', { name: '验证评论并重置密码' }).click();
      await dialog.getByText('暂未在评论区检测到验证码，已开启每 5 秒自动重试；确认评论发送成功后会自动完成重置。').waitFor();
      await dialog.getByRole('button', { name: '正在自动重试，点击手动验证' }).waitFor();

      expect(suite.server.hooks.markCcwCommentPosted(code)).toBe(true);
      await dialog.getByRole('heading', { name: '密码已重置' }).waitFor({ timeout: 15_000 });
      await dialog.getByText('评论区验证码核实通过，账号 ccw_owner 的密码已重置为你设置的新密码，现在可以直接登录。').waitFor();
      await dialog.getByRole('button', { name: '去登录' }).click();
      await dialog.waitFor({ state: 'detached' });

      await signIn(page, 'ccw_owner', 'newpass1');
      await rail(page).waitFor();
    } finally {
      await context.close();
    }
  });
});

describe('password change', () => {
  it('changes the password with a code posted from the bound CCW account', async () => {
    const { user, token } = await suite.server.hooks.createUser({ username: 'changer', password: 'before1', ccw_student_oid: 'def456' });
    const session = { token, user: { id: user.id, username: 'changer' } };
    const { page, context } = await openDesktopApp(suite.browser, inject('uiUrl'), {
      storage: {
        'wexachat-native-session': JSON.stringify(session),
        'wexachat-extension-state': JSON.stringify({ state: { token, currentUser: session.user, pendingSettingsTab: 'ccw' }, version: 1 }),
      },
    });
    try {
      await rail(page).waitFor();
      await page.getByRole('button', { name: '设置' }).click();
      await page.getByRole('button', { name: '账号与安全' }).click();
      await page.getByRole('button', { name: '开始修改密码' }).click();
      const code = (await page.locator('.wc-code-text').textContent())!;
      await page.getByText('10 分钟内有效。用已绑定的 CCW 账号把验证码发到').waitFor();
      await page.getByLabel('新密码').fill('after12');
      await page.getByRole('button', { name: '确认修改' }).click();
      await page.getByText('还没在评论区看到验证码，每 5 秒自动重试，评论发出后会自动完成。').waitFor();
      suite.server.hooks.markCcwCommentPosted(code);
      await page.getByText('密码已修改，下次登录请使用新密码。').waitFor({ timeout: 15_000 });
      await page.getByRole('button', { name: '再次修改' }).waitFor();
    } finally {
      await context.close();
    }
  });
});
