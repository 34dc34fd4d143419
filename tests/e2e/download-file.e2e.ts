// Downloading a file from its card in the timeline, in Chromium against the reference server with
// the shell's bridge replaced by a hand-driven double.
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import { TestClient } from '../../devserver/test/client';
import { startDevServer, type DevServer } from '../../devserver/src/server';
import { launchChromium } from './support/chromium';
import { bridgeCalls, emitShellEvent, installBridgeDouble, settleCommand } from './update-support';

let server: DevServer;
let browser: Browser;
let context: BrowserContext | undefined;
let page: Page;

beforeAll(async () => {
  server = await startDevServer({ port: inject('apiPort') });
  browser = await launchChromium();
});

afterAll(async () => {
  await context?.close();
  await browser?.close();
  await server?.close();
});

/** A group of one member holding file messages, as the group file store would post them. */
async function groupWithFiles(token: string, senderId: number, files: Array<Record<string, unknown>>): Promise<number> {
  const client = new TestClient(server, token);
  const group = await client.post('/conversations/groups', { title: '资料群', member_ids: [] });
  expect(group.status).toBe(200);
  const insert = server.db.prepare(
    "INSERT INTO messages (conversation_id, sender_id, type, content, metadata, created_at) VALUES (?, ?, 'text', ?, ?, ?)",
  );
  for (const file of files) {
    insert.run(group.body.id, senderId, `[文件] ${file.name}`, JSON.stringify({ file }), new Date().toISOString());
  }
  return group.body.id as number;
}

async function openAs(user: { id: number; username: string }, token: string): Promise<void> {
  context = await browser.newContext({ viewport: { width: 1200, height: 800 }, locale: 'zh-CN' });
  page = await context.newPage();
  await installBridgeDouble(page, {
    storage: {
      'wexachat-native-session': JSON.stringify({ token, user }),
      'wexachat-extension-state': JSON.stringify({ state: { token, currentUser: user }, version: 1 }),
    },
  });
  await page.goto(inject('uiUrl'));
}

describe('file card download', () => {
  it('saves through the shell with progress, reveals the file, and marks a vanished file', async () => {
    const { user, token } = await server.hooks.createUser({ username: 'filer', nickname: '传文件的人' });
    const groupId = await groupWithFiles(token, user.id, [
      { id: 77, name: 'report.pdf', size: 2_516_582, permanent: true },
      { id: 78, name: 'gone.zip', size: 4096, permanent: true },
    ]);
    await openAs({ id: user.id, username: user.username }, token);

    // This server has no direct addresses yet; the first file gets one from a stand-in answer.
    await page.route(`**/api/v1/conversations/${groupId}/files/77/link`, (route) =>
      route.fulfill({
        status: 200,
        contentType: 'application/json',
        headers: { 'Access-Control-Allow-Origin': '*' },
        body: JSON.stringify({ url: 'https://files.example.test/report.pdf?sig=1' }),
      }),
    );

    await page.locator(`.wc-conv-row[data-conversation-id="${groupId}"]`).click();
    const report = page.getByTitle('下载 report.pdf');
    await report.waitFor();
    expect(await report.innerText()).toContain('2.4 MB · 永久保存');

    await report.click();
    await expect.poll(async () => (await bridgeCalls(page, 'desktop_download_file')).length).toBe(1);
    const [call] = await bridgeCalls(page, 'desktop_download_file');
    expect(call.args).toEqual({
      id: expect.stringMatching(new RegExp(`^${groupId}-77-\\d+$`)),
      url: 'https://files.example.test/report.pdf?sig=1',
      name: 'report.pdf',
    });
    await page.getByText('正在下载「report.pdf」').waitFor();
    await page.getByText('准备中…').waitFor();
    expect(await report.getAttribute('aria-busy')).toBe('true');

    await emitShellEvent(page, 'wexachat-file-download-progress', { id: 'someone-else', downloaded: 1, total: 2 });
    await emitShellEvent(page, 'wexachat-file-download-progress', { id: call.args.id, downloaded: 1_048_576, total: 2_516_582 });
    await page.getByText('41% · 1.0 MB / 2.4 MB').waitFor();

    await settleCommand(page, 'desktop_download_file', '/home/me/Downloads/report (1).pdf');
    await page.getByText('已保存「report (1).pdf」').waitFor();
    await page.getByText('在「下载」文件夹里').waitFor();
    await page.getByText('正在下载「report.pdf」').waitFor({ state: 'detached' });
    await page.getByRole('button', { name: '在文件夹中显示' }).click();
    await expect.poll(async () => (await bridgeCalls(page, 'desktop_reveal_download')).map((c) => c.args)).toEqual([
      { path: '/home/me/Downloads/report (1).pdf' },
    ]);

    // The real server knows neither address nor file: the page falls back, and the card turns expired.
    const gone = page.getByTitle('下载 gone.zip');
    await gone.click();
    await page.getByRole('alert').filter({ hasText: '文件已不存在' }).waitFor();
    expect(await gone.isDisabled()).toBe(true);
    expect(await gone.innerText()).toContain('文件已过期');
    expect(await bridgeCalls(page, 'desktop_download_file')).toHaveLength(1);
  });
});
