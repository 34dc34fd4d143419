// Registration, sign-in, staying signed in across a reload, and sign-out, in Chromium against
// the reference server, with the shell's bridge stood in so the page runs in desktop mode.
import { describe, expect, inject, it } from 'vitest';
import { serverAndBrowser } from './support/suite';
import {
  confirmField,
  fillRegistration,
  nameField,
  openDesktopApp,
  passwordField,
  rail,
  readStorage,
  screenshot,
  signIn,
} from './support/sessionUi';

const suite = serverAndBrowser();

describe('registration and sign-in', () => {
  it('validates the registration form, registers with the trimmed name, stays signed in and signs out', async () => {
    const { page, context } = await openDesktopApp(suite.browser, inject('uiUrl'));
    try {
      await page.getByRole('heading', { name: '欢迎回来' }).waitFor();
      await screenshot(page, 'sign-in-screen');

      await page.getByRole('tab', { name: '注册新账号' }).click();
      await page.getByRole('heading', { name: '创建账号' }).waitFor();
      await page.getByText('3–50 位，仅可使用字母、数字、下划线、点和短横线。').waitFor();
      const submit = page.getByRole('button', { name: '注册', exact: true });
      const validation = page.locator('[data-kind="validation"]');

      const cases: Array<[{ username: string; password: string; confirm?: string }, string]> = [
        [{ username: '  ab  ', password: 'secret1' }, '用户名长度需要在 3 到 50 个字符之间。'],
        [{ username: 'ada lovelace', password: 'secret1' }, '用户名仅可使用英文字母、数字、下划线、点和短横线。'],
        [{ username: 'ada_l', password: '12345' }, '密码至少需要 6 位。'],
        [{ username: 'ada_l', password: 'secret1', confirm: 'secret2' }, '两次输入的密码不一致。'],
      ];
      for (const [values, message] of cases) {
        await nameField(page).fill(values.username);
        await passwordField(page).fill(values.password);
        await confirmField(page).fill(values.confirm ?? values.password);
        expect(await validation.textContent()).toBe(message);
        expect(await submit.isDisabled()).toBe(true);
      }

      await fillRegistration(page, { username: '  ada_l  ', nickname: ' 阿达 ', password: 'secret1' });
      expect(await validation.count()).toBe(0);
      await submit.click();
      await rail(page).waitFor();
      await page.getByRole('button', { name: '阿达，我的资料卡' }).waitFor();
      await screenshot(page, 'empty-workspace');

      const account = suite.server.db.prepare('SELECT username, nickname FROM users WHERE username = ?').get('ada_l');
      expect(account).toEqual({ username: 'ada_l', nickname: '阿达' });
      const native = JSON.parse((await readStorage(page, 'wexachat-native-session')) ?? 'null');
      expect(native.user.username).toBe('ada_l');
      expect(typeof native.token).toBe('string');
      expect(await readStorage(page, 'wexachat-remember-username')).toBe('ada_l');

      // A reload shows the workspace straight from the kept session.
      await page.reload();
      await rail(page).waitFor();
      expect(await page.getByRole('heading', { name: '欢迎回来' }).count()).toBe(0);

      await page.getByRole('button', { name: '设置' }).click();
      await page.getByRole('button', { name: '账号与安全' }).click();
      await page.getByText('退出当前账号，回到登录页。').waitFor();
      await page.getByRole('button', { name: '退出登录' }).click();
      await page.getByRole('heading', { name: '欢迎回来' }).waitFor();
      expect(await readStorage(page, 'wexachat-native-session')).toBeNull();
      expect(await readStorage(page, 'wexachat-remember-username')).toBeNull();
      expect(await nameField(page).inputValue()).toBe('');
      const persisted = JSON.parse((await readStorage(page, 'wexachat-extension-state')) ?? '{}');
      expect(persisted.state.token ?? null).toBeNull();
    } finally {
      await context.close();
    }
  });

  it('signs in with the trimmed name, remembers it, and shows a refusal under the form', async () => {
    await suite.server.hooks.createUser({ username: 'grace_h', password: 'hopper!1', nickname: '格蕾丝' });
    const { page, context } = await openDesktopApp(suite.browser, inject('uiUrl'));
    try {
      await signIn(page, 'grace_h', 'wrong-password');
      const refusal = page.locator('[data-kind="request"]');
      await refusal.waitFor();
      expect(await refusal.textContent()).toBe('用户名或密码错误');

      // Signing in applies no registration rules: the name is only trimmed.
      await signIn(page, '   grace_h ', 'hopper!1');
      await page.getByRole('button', { name: '格蕾丝，我的资料卡' }).waitFor();
      expect(await readStorage(page, 'wexachat-remember-username')).toBe('grace_h');

      await page.reload();
      await page.getByRole('button', { name: '格蕾丝，我的资料卡' }).waitFor();
    } finally {
      await context.close();
    }
  });

  it('starts with the remembered name and empties both passwords when switching tabs', async () => {
    const { page, context } = await openDesktopApp(suite.browser, inject('uiUrl'));
    try {
      await page.evaluate(() => localStorage.setItem('wexachat-remember-username', 'ada_l'));
      await page.reload();
      expect(await nameField(page).inputValue()).toBe('ada_l');
      await passwordField(page).fill('secret1');
      await page.getByRole('button', { name: '显示密码' }).click();
      expect(await passwordField(page).getAttribute('type')).toBe('text');
      await page.getByRole('tab', { name: '注册新账号' }).click();
      expect(await passwordField(page).inputValue()).toBe('');
      expect(await passwordField(page).getAttribute('type')).toBe('password');
      expect(await confirmField(page).inputValue()).toBe('');
    } finally {
      await context.close();
    }
  });
});
