// The composer and the outbox in two Chromium windows against the reference server: Ann writes
// text, a reply, a mention, a picture and a voice clip; Ben sees each live; a pending copy turns
// into the server copy exactly once.
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import { encodePng } from '../../devserver/src/media/demoMedia';
import { startDevServer, type DevServer } from '../../devserver/src/server';
import {
  badgeOf,
  convRow,
  editor,
  launchWithFakeMicrophone,
  listOrder,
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
let cat: Person;
let group: number;
let direct: number;

beforeAll(async () => {
  server = await startDevServer({ port: inject('apiPort'), sendRateLimitPerMinute: 0 });
  browser = await launchWithFakeMicrophone();
  ann = await makePerson(server, 'ann_cmp', '安安');
  ben = await makePerson(server, 'ben_cmp', '本本');
  cat = await makePerson(server, 'cat_cmp', '猫猫');
  server.hooks.makeFriends(ann.id, ben.id);
  server.hooks.makeFriends(ann.id, cat.id);
  group = (await ann.api.post('/conversations/groups', { title: '作品交流', member_ids: [ben.id, cat.id] })).body.id;
  direct = (await ann.api.post('/conversations/direct', { user_id: ben.id })).body.id;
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

function pictureFile(name: string) {
  return { name, mimeType: 'image/png', buffer: encodePng(Buffer.alloc(40 * 30 * 3, 0x5a), 40, 30) };
}

function lastStored(conversationId: number) {
  const all = storedMessages(server, conversationId);
  return all[all.length - 1];
}

/** Every nonce stored once: no send was ever duplicated. */
function expectNoDuplicates(conversationId: number): void {
  const nonces = storedMessages(server, conversationId).map((m) => m.client_nonce).filter((n): n is string => n !== null);
  expect(new Set(nonces).size).toBe(nonces.length);
}

describe('sending from the composer', () => {
  it('sends text, a reply, a mention, a picture and a voice clip that the other side sees live', async () => {
    const a = await openAs(browser, inject('uiUrl'), ann);
    const b = await openAs(browser, inject('uiUrl'), ben);
    try {
      await openConversation(a.page, group);
      await openConversation(b.page, group);

      // Text.
      await typeAndSend(a.page, '大家好，周末交作品');
      await expect.poll(() => lastStored(group)?.content).toBe('大家好，周末交作品');
      const text = lastStored(group);
      expect(text.client_nonce).toMatch(/^c[0-9a-z]{20,39}$/);
      await rowById(b.page, text.id).getByText('大家好，周末交作品').waitFor();
      await expect.poll(() => editor(a.page).textContent()).toBe('');

      // A reply to Ben's question: double-clicking the row quotes it (and mentions Ben in a group).
      const question = (await ben.api.post(`/conversations/${group}/messages`, { content: '谁来做封面？' })).body;
      await rowById(a.page, question.id).getByText('谁来做封面？').dblclick();
      await a.page.getByTestId('composer-quote').getByText('回复 本本').waitFor();
      await a.page.keyboard.type('我来');
      await a.page.keyboard.press('Enter');
      await expect.poll(() => lastStored(group)?.content).toBe('@本本 我来');
      const reply = lastStored(group);
      expect(reply.metadata).toMatchObject({ quote: { message_id: question.id, sender_name: '本本' }, mentions: [{ user_id: ben.id, name: '本本' }] });
      await rowById(b.page, reply.id).locator('.wx-msg-quote').getByText('谁来做封面？').waitFor();
      await expect(a.page.getByTestId('composer-quote').count()).resolves.toBe(0);

      // A mention chosen in the picker.
      await editor(a.page).click();
      await a.page.keyboard.type('@猫');
      const picker = a.page.getByRole('listbox', { name: '提醒谁' });
      await picker.getByRole('option', { name: '猫猫' }).waitFor();
      // The owner may mention everyone: that option comes first.
      await expect(picker.getByRole('option').first().textContent()).resolves.toContain('全体成员');
      await a.page.keyboard.press('ArrowDown');
      await a.page.keyboard.press('Enter');
      await a.page.keyboard.type('你画插图');
      await a.page.keyboard.press('Enter');
      await expect.poll(() => lastStored(group)?.content).toBe('@猫猫 你画插图');
      const mention = lastStored(group);
      expect(mention.metadata).toEqual({ mentions: [{ user_id: cat.id, name: '猫猫' }] });
      await rowById(b.page, mention.id).getByText('@猫猫').waitFor();

      // A picture: staged, then sent as an image message.
      await a.page.getByTestId('composer-picture-input').setInputFiles(pictureFile('草图.png'));
      await a.page.getByTestId('composer-pictures').getByText('1 / 9').waitFor();
      await a.page.getByRole('button', { name: '发送', exact: true }).click();
      await expect.poll(() => lastStored(group)?.type).toBe('image');
      const picture = lastStored(group);
      expect(picture.content).toMatch(/^\/uploads\/message-images\//);
      await rowById(b.page, picture.id).locator('img').first().waitFor();

      // A voice clip from the fake microphone.
      await a.page.getByRole('button', { name: '语音消息' }).click();
      await a.page.getByText(/录音中 0:0\d/).waitFor();
      await a.page.waitForTimeout(1500);
      await a.page.getByRole('button', { name: '结束录音' }).click();
      await a.page.getByTestId('composer-voice').getByText('待发送语音').waitFor();
      await a.page.getByRole('button', { name: '发送', exact: true }).click();
      await expect.poll(() => lastStored(group)?.type, { timeout: 15_000 }).toBe('voice');
      const voice = lastStored(group);
      expect(voice.content).toMatch(/^\/uploads\/message-voices\//);
      const clip = (voice.metadata as { voice: { duration_ms: number; waveform: number[]; content_type: string } }).voice;
      expect(clip.duration_ms).toBeGreaterThanOrEqual(1000);
      expect(clip.waveform).toHaveLength(28);
      await rowById(b.page, voice.id).getByRole('button', { name: '播放语音' }).waitFor();
      await screenshot(b.page, 'composer-live-receiver');

      // Each message once, in the order sent, on both sides.
      const sent = [text.id, question.id, reply.id, mention.id, picture.id, voice.id];
      for (const page of [a.page, b.page]) {
        await expect.poll(async () => (await rowIds(page)).filter((id) => sent.includes(id) || id < 0)).toEqual(sent);
      }
      expectNoDuplicates(group);

      // Ben reads the group while Ann writes in their direct chat: the row moves up with a badge.
      await convRow(a.page, direct).click();
      await editor(a.page).waitFor();
      expect((await listOrder(b.page))[0]).toBe(group);
      await typeAndSend(a.page, '私聊一下');
      await expect.poll(() => listOrder(b.page)).toEqual([direct, group]);
      await expect.poll(() => badgeOf(b.page, direct)).toBe('1');
      await expect.poll(() => convRow(b.page, direct).locator('.wc-conv-preview').textContent()).toBe('私聊一下');
    } finally {
      await a.context.close();
      await b.context.close();
    }
  });

  it('replaces the pending copy exactly once when the echo comes before the answer', async () => {
    const a = await openAs(browser, inject('uiUrl'), ann);
    const b = await openAs(browser, inject('uiUrl'), ben);
    try {
      const opener = (await ben.api.post(`/conversations/${group}/messages`, { content: '先来一条' })).body;
      await openConversation(a.page, group);
      await openConversation(b.page, group);
      await rowById(a.page, opener.id).waitFor();
      // Hold the answer to the send until the echo has done its work.
      let release!: () => void;
      const released = new Promise<void>((resolve) => (release = resolve));
      let held = 0;
      await a.page.route(`**/api/v1/conversations/${group}/messages`, async (route) => {
        if (route.request().method() !== 'POST') return route.continue();
        const response = await route.fetch();
        held += 1;
        await released;
        await route.fulfill({ response });
      });
      const TEXT = '回声先到，回答后到';
      await a.page.evaluate((text) => {
        const list = document.querySelector('[role="log"][aria-label="消息列表"]')!;
        const probe = { max: 0, ids: [] as number[], nodes: new Set<Element>() };
        (window as unknown as { __probe: typeof probe }).__probe = probe;
        const check = () => {
          const rows = [...list.querySelectorAll('[data-msgid]')].filter((row) => row.textContent?.includes(text));
          probe.max = Math.max(probe.max, rows.length);
          for (const row of rows) {
            const id = Number(row.getAttribute('data-msgid'));
            if (probe.ids[probe.ids.length - 1] !== id) probe.ids.push(id);
            probe.nodes.add(row);
          }
        };
        new MutationObserver(check).observe(list, { subtree: true, childList: true, attributes: true, characterData: true });
      }, TEXT);
      const readProbe = () =>
        a.page.evaluate(() => {
          const probe = (window as unknown as { __probe: { max: number; ids: number[]; nodes: Set<Element> } }).__probe;
          return { max: probe.max, ids: probe.ids, nodes: probe.nodes.size };
        });

      await typeAndSend(a.page, TEXT);
      await expect.poll(() => lastStored(group)?.content).toBe(TEXT);
      const stored = lastStored(group);
      // The answer is still held: only the echo can have turned the row into the server copy.
      await rowById(a.page, stored.id).getByText(TEXT).waitFor();
      expect(held).toBe(1);
      release();
      await rowById(b.page, stored.id).getByText(TEXT).waitFor();
      // Past the pending entry's linger: still one row, never two at a time, one DOM node throughout.
      await a.page.waitForTimeout(3500);
      const probe = await readProbe();
      expect(probe.max).toBe(1);
      expect(probe.ids).toEqual([-1, stored.id]);
      expect(probe.nodes).toBe(1);
      expect((await rowIds(a.page)).filter((id) => id < 0)).toEqual([]);
      expect(storedMessages(server, group).filter((m) => m.content === TEXT)).toHaveLength(1);
      expect(await messageList(b.page).getByText(TEXT).count()).toBe(1);
    } finally {
      await a.context.close();
      await b.context.close();
    }
  });

  it('confirms pictures in a dialog after switching the paste mode, with a caption', async () => {
    const a = await openAs(browser, inject('uiUrl'), ann);
    try {
      await openConversation(a.page, direct);
      const input = a.page.getByTestId('composer-picture-input');
      await input.setInputFiles([pictureFile('一.png'), pictureFile('二.png')]);
      await a.page.getByTestId('composer-pictures').getByText('2 / 9').waitFor();
      await a.page.getByRole('button', { name: '改为确认后发送' }).click();
      const dialog = a.page.getByRole('dialog', { name: '发送图片' });
      await dialog.getByText('2 / 9 张').waitFor();
      await dialog.getByRole('button', { name: '去掉这张' }).first().click();
      await dialog.getByText('1 / 9 张').waitFor();
      await dialog.getByPlaceholder('添加说明（可选），回车发送').fill('封面草稿');
      await dialog.getByPlaceholder('添加说明（可选），回车发送').press('Enter');
      await expect.poll(() => lastStored(direct)?.content).toBe('封面草稿');
      const message = lastStored(direct);
      expect(message.type).toBe('text');
      expect((message.metadata as { images: string[] }).images).toHaveLength(1);
      expect(await dialog.count()).toBe(0);
      // The mode is remembered: the next picture opens the dialog again.
      expect(JSON.parse((await a.page.evaluate(() => localStorage.getItem('wexachat-composer-prefs')))!)).toEqual({ state: { pasteImageMode: 'confirm' }, version: 1 });
      await input.setInputFiles(pictureFile('三.png'));
      await dialog.getByRole('button', { name: '发送（1）' }).click();
      await expect.poll(() => lastStored(direct)?.type).toBe('image');
      expectNoDuplicates(direct);
    } finally {
      await a.context.close();
    }
  });
});
