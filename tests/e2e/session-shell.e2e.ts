// The same sign-in once inside the real shell under Xvfb, and still signed in after the shell
// restarts. The shell embeds build/ui-dist, built against the reference server on port 8787.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startDevServer, type DevServer } from '../../devserver/src/server';
import { startShell, type ShellHandle } from './support/shell';

const EMBEDDED_API_PORT = 8787;

let server: DevServer;
let shell: ShellHandle;

/** Polls a page expression until it is truthy. */
async function waitInPage(expression: string, timeoutMs = 30_000): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  while (!(await shell.evaluate<boolean>(`return Boolean(${expression})`))) {
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${expression}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

const RAIL = `document.querySelector('nav[aria-label="主导航"]')`;
const IDENTITY = `document.querySelector('button[aria-label="壳中人，我的资料卡"]')`;

beforeAll(async () => {
  server = await startDevServer({ port: EMBEDDED_API_PORT });
  await server.hooks.createUser({ username: 'shell_user', password: 'shellpass1', nickname: '壳中人' });
  shell = await startShell();
});

afterAll(async () => {
  await shell?.close();
  await server?.close();
});

describe('session inside the desktop shell', () => {
  it('signs in through the form and is still signed in after the shell restarts', async () => {
    await waitInPage(`document.querySelector('.wc-auth-form')`);
    expect(await shell.evaluate('return window.__WexaChatAppMode')).toBe('wexachat-desktop');
    await shell.evaluate(`
      const byLabel = (text) => [...document.querySelectorAll('label')].find((l) => l.textContent.trim() === text).control;
      const type = (input, value) => {
        Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, value);
        input.dispatchEvent(new Event('input', { bubbles: true }));
      };
      type(byLabel('用户名'), '  shell_user ');
      type(byLabel('密码'), 'shellpass1');
      document.querySelector('.wc-auth-submit').click();
    `);
    await waitInPage(`${RAIL} && ${IDENTITY}`);
    const kept = await shell.evaluate<{ user: { username: string } } | null>(
      "return JSON.parse(localStorage.getItem('wexachat-native-session'))",
    );
    expect(kept?.user.username).toBe('shell_user');
    expect(await shell.evaluate("return localStorage.getItem('wexachat-remember-username')")).toBe('shell_user');
    // Not a Mac: the bar draws its own window buttons.
    expect(await shell.evaluate(`return Boolean(document.querySelector('button[aria-label="隐藏到托盘"]'))`)).toBe(true);

    await shell.restart();
    await waitInPage(`${RAIL} && ${IDENTITY}`);
    expect(await shell.evaluate(`return Boolean(document.querySelector('.wc-auth-form'))`)).toBe(false);
  });
});
