// The outbox when things go wrong, in Chromium against the reference server: a network cut leaves
// an honest failed row that sends once on retry, a lost answer never duplicates, a mute switches the
// composer to its muted view, and the composer's own refusals reach the error strip.
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import { startDevServer, type DevServer } from '../../devserver/src/server';
import { formatMuteEnd } from '../../ui/core/records/time';
import {
  editor,
  launchWithFakeMicrophone,
  makePerson,
  messageList,
  openAs,
  openConversation,
  rowById,
  rowIds,
  storedMessages,
  type Person,
} from './support/composerUi';
import { screenshot } from './support/sessionUi';

let server: DevServer;
let browser: Browser;
let ann: Person;
let ben: Person;
let mod: Person;
let direct: number;

beforeAll(async () => {
  server = await startDevServer({ port: inject('apiPort'), sendRateLimitPerMinute: 0 });
  browser = await launchWithFakeMicrophone();
  ann = await makePerson(server, 'ann_fail', '安安');
  ben = await makePerson(server, 'ben_fail', '本本');
  mod = await makePerson(server, 'mod_fail', '管理员');
  server.db.prepare("UPDATE users SET platform_role = 'admin' WHERE id = ?").run(mod.id);
  server.hooks.makeFriends(ann.id, ben.id);
  direct = (await ann.api.post('/conversations/direct', { user_id: ben.id })).body.id;
  await ben.api.post(`/conversations/${direct}/messages`, { content: '在吗' });
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
});

async function typeAndSend(page: Page, text: string): Promise<void> {
  await editor(page).click();
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
}

const copies = (text: string) => storedMessages(server, direct).filter((m) => m.content === text);
const failedMark = (page: Page) => messageList(page).getByRole('button', { name: '发送失败，点击重发' });

async function openBoth(): Promise<[Awaited<ReturnType<typeof openAs>>, Awaited<ReturnType<typeof openAs>>]> {
  const a = await openAs(browser, inject('uiUrl'), ann);
  const b = await openAs(browser, inject('uiUrl'), ben);
  await openConversation(a.page, direct);
  await openConversation(b.page, direct);
  await messageList(a.page).getByText('在吗').first().waitFor();
  return [a, b];
}

describe('outbox failures', () => {
  it('a network cut during a send leaves a failed row; retry sends it exactly once', async () => {
    const [a, b] = await openBoth();
    try {
      const TEXT = '断网时发出的消息';
      await a.context.setOffline(true);
      await typeAndSend(a.page, TEXT);
      await failedMark(a.page).waitFor();
      const pendingIds = (await rowIds(a.page)).filter((id) => id < 0);
      expect(pendingIds).toHaveLength(1);
      expect(await failedMark(a.page).getAttribute('title')).toContain('无法连接到服务器');
      await a.page.getByText(/无法连接到服务器/).first().waitFor(); // the notice
      expect(copies(TEXT)).toHaveLength(0);
      await screenshot(a.page, 'composer-failed-row');

      await a.context.setOffline(false);
      await failedMark(a.page).click();
      await expect.poll(() => copies(TEXT).length).toBe(1);
      const stored = copies(TEXT)[0];
      await rowById(a.page, stored.id).getByText(TEXT).waitFor();
      await expect.poll(async () => (await rowIds(a.page)).filter((id) => id < 0)).toEqual([]);
      expect(await failedMark(a.page).count()).toBe(0);
      await rowById(b.page, stored.id).getByText(TEXT).waitFor();
      await a.page.waitForTimeout(500);
      expect(copies(TEXT)).toHaveLength(1);
      expect(await messageList(b.page).getByText(TEXT).count()).toBe(1);
      expect(await messageList(a.page).getByText(TEXT).count()).toBe(1);
    } finally {
      await a.context.close();
      await b.context.close();
    }
  });

  it('an answer lost after the server stored the message ends as one sent copy, never two', async () => {
    const [a, b] = await openBoth();
    try {
      const TEXT = '服务器收到了，回答丢了';
      await a.page.route(`**/api/v1/conversations/${direct}/messages`, async (route) => {
        if (route.request().method() !== 'POST') return route.continue();
        await route.fetch();
        await route.abort('connectionreset');
      });
      await typeAndSend(a.page, TEXT);
      await expect.poll(() => copies(TEXT).length).toBe(1);
      const stored = copies(TEXT)[0];
      // The echo completes the send even though its answer never arrived.
      await rowById(a.page, stored.id).getByText(TEXT).waitFor();
      await expect.poll(async () => (await rowIds(a.page)).filter((id) => id < 0)).toEqual([]);
      expect(await failedMark(a.page).count()).toBe(0);
      await rowById(b.page, stored.id).getByText(TEXT).waitFor();
      expect(copies(TEXT)).toHaveLength(1);
    } finally {
      await a.context.close();
      await b.context.close();
    }
  });

  it('refuses text over 2000 characters and a voice clip with text or pictures in the error strip', async () => {
    const a = await openAs(browser, inject('uiUrl'), ann);
    try {
      await openConversation(a.page, direct);
      await editor(a.page).click();
      await a.page.evaluate(() => document.execCommand('insertText', false, '长'.repeat(2001)));
      await a.page.getByText('2001/2000').waitFor();
      expect(await a.page.getByRole('button', { name: '发送', exact: true }).isDisabled()).toBe(true);
      await a.page.keyboard.press('Enter');
      await a.page.getByRole('alert').getByText('消息内容不能超过 2000 字。').waitFor();
      await a.page.getByRole('button', { name: '关闭提示' }).click();
      expect(await a.page.getByRole('alert').count()).toBe(0);
      expect(copies('长'.repeat(2001))).toHaveLength(0);

      // A voice clip goes alone: no text next to it, no pictures added to it.
      await a.page.keyboard.press('Control+A');
      await a.page.keyboard.press('Backspace');
      await a.page.getByRole('button', { name: '语音消息' }).click();
      await a.page.waitForTimeout(1200);
      await a.page.getByRole('button', { name: '结束录音' }).click();
      await a.page.getByTestId('composer-voice').waitFor();
      expect(await a.page.getByRole('button', { name: '语音消息' }).isDisabled()).toBe(true);
      await a.page.getByTestId('composer-picture-input').setInputFiles({ name: 'a.png', mimeType: 'image/png', buffer: Buffer.from('x') });
      await a.page.getByRole('alert').getByText('语音消息不能和图片一起发送。').waitFor();
      await typeAndSend(a.page, '还有文字');
      await a.page.getByRole('alert').getByText('语音消息不能和文字或图片一起发送。').waitFor();
      expect(copies('还有文字')).toHaveLength(0);
    } finally {
      await a.context.close();
    }
  });

  it('announces typing to the other side, at most once per interval', async () => {
    const [a, b] = await openBoth();
    try {
      const socket = await ben.api.socket();
      await editor(a.page).click();
      const started = Date.now();
      for (const char of '我正在写一段很长的话') {
        await a.page.keyboard.type(char);
        await a.page.waitForTimeout(150);
      }
      const elapsed = Date.now() - started;
      await b.page.locator('.tl-header-sub').getByText('对方正在输入…').waitFor();
      await socket.until(() => socket.events.find((e) => e.type === 'conversation.typing'), 'a typing notice');
      const typing = socket.events.filter((e) => e.type === 'conversation.typing' && e.data.conversation_id === direct);
      // Ten keys: one notice per 3 s of typing, not one per key.
      expect(typing.length).toBeGreaterThanOrEqual(1);
      expect(typing.length).toBeLessThanOrEqual(Math.floor(elapsed / 3000) + 1);
      expect(typing[0].data).toMatchObject({ user_id: ann.id, name: '安安' });
      socket.close();
    } finally {
      await a.context.close();
      await b.context.close();
    }
  });
  it('a mute switches the composer to its muted view, live or from a refused send', async () => {
    const [a, b] = await openBoth();
    try {
      // Live: the moderator mutes Ben while his composer is open.
      const muted = await mod.api.post(`/moderation/users/${ben.id}/mute`, { minutes: 90, reason: '刷屏' });
      expect(muted.status).toBe(200);
      const ends = formatMuteEnd(muted.body.muted_until);
      await b.page.getByText(`禁言中，${ends} 解除`).waitFor();
      await b.page.getByText('原因：刷屏。').waitFor();
      await b.page.getByText('期间可以正常查看消息，但不能发言。').waitFor();
      expect(await editor(b.page).isVisible()).toBe(false);
      await screenshot(b.page, 'composer-muted');

      // Unannounced: Ann learns of her mute from the refusal of her send.
      const until = new Date(Date.now() + 3_600_000).toISOString();
      server.db
        .prepare(
          `INSERT INTO violations (user_id, category_label, points, penalty_kind, penalty_ends_at, created_at)
           VALUES (?, '广告', 1, 'mute', ?, ?)`,
        )
        .run(ann.id, until, new Date().toISOString());
      await typeAndSend(a.page, '我被禁言了吗');
      await a.page.getByText(`禁言中，${formatMuteEnd(until)} 解除`).waitFor();
      await a.page.getByText('原因：广告。').waitFor();
      expect(await failedMark(a.page).getAttribute('title')).toBe('你已被禁言，暂时不能发言。');
      expect(copies('我被禁言了吗')).toHaveLength(0);
    } finally {
      server.db.prepare("UPDATE violations SET penalty_ends_at = ? WHERE penalty_kind = 'mute'").run(new Date(0).toISOString());
      await a.context.close();
      await b.context.close();
    }
  });

});
