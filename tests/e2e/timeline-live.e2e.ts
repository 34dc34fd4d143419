// The message timeline in two Chromium contexts against the reference server: Ann reads her
// direct chat with Ben while Ben writes through the API (and, for recall, through his window).
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import { startDevServer, type DevServer } from '../../devserver/src/server';
import { TestClient } from '../../devserver/test/client';
import { launchChromium } from './support/chromium';
import { openDesktopApp, screenshot, type OpenedApp } from './support/sessionUi';

let server: DevServer;
let browser: Browser;
let ann: { id: number; token: string; api: TestClient };
let ben: { id: number; token: string; api: TestClient };
let direct: number;
/** Ids of the seeded history, oldest first. */
let history: number[] = [];

const HISTORY = 130;

async function makeUser(username: string, nickname: string) {
  const { user, token } = await server.hooks.createUser({ username, nickname });
  return { id: user.id, token, api: new TestClient(server, token), user };
}

/** Old messages written straight into the store, a minute apart, ending an hour ago. */
function seedHistory(conversationId: number, count: number): number[] {
  const insert = server.db.prepare(
    "INSERT INTO messages (conversation_id, sender_id, type, content, created_at) VALUES (?, ?, 'text', ?, ?)",
  );
  const start = Date.now() - 3_600_000 - count * 60_000;
  const ids: number[] = [];
  server.db.transaction(() => {
    for (let i = 1; i <= count; i += 1) {
      const sender = i % 3 === 0 ? ann.id : ben.id;
      const info = insert.run(conversationId, sender, `历史消息 ${i}`, new Date(start + i * 60_000).toISOString());
      ids.push(Number(info.lastInsertRowid));
    }
  })();
  return ids;
}

async function openAs(person: { id: number; token: string }, username: string): Promise<OpenedApp> {
  const session = JSON.stringify({ token: person.token, user: { id: person.id, username } });
  // The first connection after start does not catch up on what it missed, so live steps wait for it.
  const connected = server.hooks.nextSession(person.id);
  const opened = await openDesktopApp(browser, inject('uiUrl'), { storage: { 'wexachat-native-session': session } });
  await opened.page.getByRole('listbox', { name: '会话' }).waitFor();
  await connected;
  return opened;
}

const list = (page: Page) => page.getByRole('log', { name: '消息列表' });
const row = (page: Page, id: number) => page.locator(`[data-msgid="${id}"]`);

/** Scroll metrics of the message list. */
function metrics(page: Page) {
  return list(page).evaluate((el) => ({ top: el.scrollTop, height: el.scrollHeight, client: el.clientHeight }));
}

/** The first row fully below the top of the list, with its offset from the list's top edge. */
function visibleRowTop(page: Page): Promise<{ id: number; top: number }> {
  return list(page).evaluate((el) => {
    const edge = el.getBoundingClientRect().top;
    for (const node of el.querySelectorAll<HTMLElement>('[data-msgid]')) {
      const top = node.getBoundingClientRect().top - edge;
      if (top >= 40) return { id: Number(node.dataset.msgid), top };
    }
    throw new Error('no row in view');
  });
}

function rowTop(page: Page, id: number): Promise<number> {
  return list(page).evaluate((el, wanted) => {
    const node = el.querySelector<HTMLElement>(`[data-msgid="${wanted}"]`);
    if (!node) throw new Error(`row ${wanted} is not drawn`);
    return node.getBoundingClientRect().top - el.getBoundingClientRect().top;
  }, id);
}

async function waitFor<T>(read: () => Promise<T>, accept: (value: T) => boolean, what: string, timeoutMs = 15_000): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await read();
    if (accept(value)) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(value)}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

function lastReadOf(userId: number): number | null {
  const entry = server.db
    .prepare('SELECT last_read_message_id AS id FROM members WHERE conversation_id = ? AND user_id = ?')
    .get(direct, userId) as { id: number | null };
  return entry.id;
}

beforeAll(async () => {
  server = await startDevServer({ port: inject('apiPort'), sendRateLimitPerMinute: 0 });
  browser = await launchChromium();
  ann = await makeUser('ann_tl', '安安');
  ben = await makeUser('ben_tl', '本本');
  server.hooks.makeFriends(ann.id, ben.id);
  direct = (await ben.api.post('/conversations/direct', { user_id: ann.id })).body.id;
  history = seedHistory(direct, HISTORY);
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
});

describe('the timeline of a direct chat', () => {
  it('opens at the newest messages, marks them read, and shows live messages from the other user', async () => {
    const { page, context } = await openAs(ann, 'ann_tl');
    try {
      const newest = history[history.length - 1];
      await row(page, newest).waitFor();
      await list(page).getByText(`历史消息 ${HISTORY}`).waitFor();
      const opened = await metrics(page);
      expect(opened.height - opened.client - opened.top).toBeLessThan(2);
      // Only a screenful of rows is drawn, not the whole page of 50.
      const drawn = await page.locator('.vl-row').count();
      expect(drawn).toBeGreaterThan(5);
      expect(drawn).toBeLessThan(50);
      await waitFor(async () => lastReadOf(ann.id), (id) => id === newest, 'the read mark');

      const sent = await ben.api.post(`/conversations/${direct}/messages`, { content: '在吗？新消息来了', type: 'text' });
      expect(sent.status).toBe(200);
      await row(page, sent.body.id).getByText('在吗？新消息来了').waitFor();
      // Following the bottom: the new message is in view.
      await waitFor(() => metrics(page), (m) => m.height - m.client - m.top < 2, 'the view to stay at the bottom');
      await waitFor(async () => lastReadOf(ann.id), (id) => id === sent.body.id, 'the read mark of the live message');
      await screenshot(page, 'timeline-live');
    } finally {
      await context.close();
    }
  });

  it('pages back while scrolling up, keeping the rows on screen in place', async () => {
    const { page, context } = await openAs(ann, 'ann_tl');
    try {
      await row(page, history[history.length - 1]).waitFor();
      // A scroll right after a wheel event counts as the user's own, so the list stops following the bottom.
      const userScroll = (change: (el: HTMLElement) => void) =>
        list(page).evaluate((el, body) => {
          el.dispatchEvent(new WheelEvent('wheel', { bubbles: true, deltaY: -1 }));
          new Function('el', body)(el);
        }, `(${change.toString()})(el)`);
      await userScroll((el) => (el.scrollTop = 1500));
      await page.waitForTimeout(300);
      const before = await visibleRowTop(page);
      const heightBefore = (await metrics(page)).height;
      await userScroll((el) => (el.scrollTop -= 400));
      await waitFor(() => metrics(page), (m) => m.height > heightBefore + 1000, 'an older page above');
      await page.waitForTimeout(300);
      const after = await rowTop(page, before.id);
      expect(Math.abs(after - (before.top + 400))).toBeLessThan(2);

      for (let step = 0; step < 60 && (await metrics(page)).top > 0; step += 1) {
        await userScroll((el) => (el.scrollTop -= 700));
        await page.waitForTimeout(100);
      }
      await page.getByText('没有更早的消息了').waitFor();
      await list(page).getByText('历史消息 1', { exact: true }).waitFor();
      await screenshot(page, 'timeline-paged-back');
    } finally {
      await context.close();
    }
  });

  it('carries reactions and recalls between both windows', async () => {
    const annApp = await openAs(ann, 'ann_tl');
    const benApp = await openAs(ben, 'ben_tl');
    try {
      const sent = await ben.api.post(`/conversations/${direct}/messages`, { content: '表情和撤回', type: 'text' });
      const id: number = sent.body.id;
      for (const { page } of [annApp, benApp]) await row(page, id).getByText('表情和撤回').waitFor();

      // Ann reacts from the message menu's quick row.
      await row(annApp.page, id).locator('.tl-bubble').click({ button: 'right' });
      await annApp.page.getByRole('menu', { name: '消息菜单' }).getByRole('button', { name: '回应 😂' }).click();
      for (const { page } of [annApp, benApp]) await row(page, id).getByRole('button', { name: '😂 1' }).waitFor();
      expect(await row(annApp.page, id).locator('.wx-msg-reaction--mine').count()).toBe(1);
      expect(await row(benApp.page, id).locator('.wx-msg-reaction--mine').count()).toBe(0);

      // Ben answers through the toolbar's picker; the emoji becomes his most recent reaction.
      await row(benApp.page, id).locator('.tl-bubble').hover();
      await row(benApp.page, id).getByRole('button', { name: '表情回应' }).click();
      const picker = benApp.page.getByRole('dialog', { name: '表情回应' });
      await picker.getByRole('region', { name: '常用' }).getByRole('button', { name: '👍' }).click();
      for (const { page } of [annApp, benApp]) await row(page, id).getByRole('button', { name: '👍 1' }).waitFor();
      expect(await benApp.page.evaluate(() => localStorage.getItem('wexachat.desktop.reactionRecent'))).toBe('["👍"]');

      // Clicking her own chip takes Ann's reaction back.
      await row(annApp.page, id).getByRole('button', { name: '😂 1' }).click();
      for (const { page } of [annApp, benApp]) await waitFor(() => row(page, id).getByRole('button', { name: '😂 1' }).count(), (n) => n === 0, 'the reaction to go');

      // Ben recalls his message; both windows show the notice.
      await row(benApp.page, id).locator('.tl-bubble').click({ button: 'right' });
      await benApp.page.getByRole('menuitem', { name: '撤回' }).click();
      for (const { page } of [annApp, benApp]) await row(page, id).getByText('消息已撤回').waitFor();
      // Ann may not recall Ben's message: her menu has no such entry.
      await row(annApp.page, history[history.length - 1]).locator('.tl-bubble').click({ button: 'right' });
      const menu = annApp.page.getByRole('menu', { name: '消息菜单' });
      await menu.waitFor();
      expect(await menu.getByRole('menuitem', { name: '撤回' }).count()).toBe(0);
      await annApp.page.keyboard.press('Escape');
      await screenshot(annApp.page, 'timeline-reactions-recall');
    } finally {
      await annApp.context.close();
      await benApp.context.close();
    }
  });

  it('jumps to a quoted message outside the loaded pages and comes back to the latest', async () => {
    const target = history[5];
    const quoted = await ben.api.post(`/conversations/${direct}/messages`, {
      content: '还记得这条吗',
      type: 'text',
      metadata: { quote: { message_id: target, sender_name: '本本', preview: '历史消息 6' } },
    });
    expect(quoted.status).toBe(200);
    const { page, context } = await openAs(ann, 'ann_tl');
    try {
      await row(page, quoted.body.id).locator('.wx-msg-quote').click();
      await row(page, target).getByText('历史消息 6', { exact: true }).waitFor();
      await page.locator('.tl-root[data-attached="false"]').waitFor();
      expect(await row(page, target).locator('.tl-highlight').count() + (await page.locator(`.tl-highlight[data-msgid="${target}"]`).count())).toBeGreaterThan(0);
      const box = await row(page, target).boundingBox();
      const view = await list(page).boundingBox();
      expect(box!.y).toBeGreaterThan(view!.y);
      expect(box!.y + box!.height).toBeLessThan(view!.y + view!.height);
      expect(await row(page, quoted.body.id).count()).toBe(0);

      // Scrolling down loads newer messages in steps until the list reaches the newest again.
      for (let step = 0; step < 80 && (await page.locator('.tl-root[data-attached="true"]').count()) === 0; step += 1) {
        await list(page).evaluate((el) => {
          el.dispatchEvent(new WheelEvent('wheel', { bubbles: true, deltaY: 1 }));
          el.scrollTop += 900;
        });
        await page.waitForTimeout(100);
      }
      await page.locator('.tl-root[data-attached="true"]').waitFor();
      await list(page).evaluate((el) => {
        el.dispatchEvent(new WheelEvent('wheel', { bubbles: true, deltaY: 1 }));
        el.scrollTop = el.scrollHeight;
      });
      await row(page, quoted.body.id).waitFor();

      // Jump again, then "回到最新" drops the window and shows the newest page from the bottom.
      await row(page, quoted.body.id).locator('.wx-msg-quote').click();
      await row(page, target).waitFor();
      await page.getByRole('button', { name: '回到最新' }).click();
      await row(page, quoted.body.id).waitFor();
      await page.locator('.tl-root[data-attached="true"]').waitFor();
      await waitFor(() => metrics(page), (m) => m.height - m.client - m.top < 2, 'the bottom');
    } finally {
      await context.close();
    }
  });

  it('counts messages that arrive below while reading further up, and shows who is typing', async () => {
    const { page, context } = await openAs(ann, 'ann_tl');
    const benSocket = await ben.api.socket();
    try {
      const last = await ben.api.post(`/conversations/${direct}/messages`, { content: '先到底部', type: 'text' });
      await row(page, last.body.id).waitFor();
      await list(page).evaluate((el) => {
        el.dispatchEvent(new WheelEvent('wheel', { bubbles: true, deltaY: -1 }));
        el.scrollTop = Math.max(0, el.scrollTop - 1500);
      });
      await page.getByRole('button', { name: '回到最新' }).waitFor();
      for (const text of ['一', '二', '三']) await ben.api.post(`/conversations/${direct}/messages`, { content: `楼下 ${text}`, type: 'text' });
      await ann.api.post(`/conversations/${direct}/messages`, { content: '我自己的不算', type: 'text' });
      const button = page.getByRole('button', { name: /3条新消息/ });
      await button.waitFor();
      await button.click();
      await list(page).getByText('我自己的不算').waitFor();
      await page.getByRole('button', { name: /条新消息|回到最新/ }).waitFor({ state: 'detached' });

      benSocket.ws.send(JSON.stringify({ type: 'typing', conversation_id: direct }));
      await page.getByText('本本 正在输入').waitFor();
      await page.locator('.tl-header-sub', { hasText: '对方正在输入…' }).waitFor();
      await ben.api.post(`/conversations/${direct}/messages`, { content: '打完了', type: 'text' });
      await page.getByText('本本 正在输入').waitFor({ state: 'detached' });
    } finally {
      benSocket.close();
      await context.close();
    }
  });

  it('pokes the other user with a double click on the avatar', async () => {
    const annApp = await openAs(ann, 'ann_tl');
    const benApp = await openAs(ben, 'ben_tl');
    try {
      const sent = await ben.api.post(`/conversations/${direct}/messages`, { content: '戳我试试', type: 'text' });
      await row(annApp.page, sent.body.id).waitFor();
      // Grouped rows have no avatar; the last one Ben shows stands for his run of messages.
      const avatar = list(annApp.page).getByRole('button', { name: '本本的头像' }).last();
      await avatar.waitFor();
      expect(await avatar.getAttribute('title')).toBe('双击戳一戳');
      await avatar.dblclick();
      await list(annApp.page).getByText('戳了戳').last().waitFor();
      await list(benApp.page).locator('.wx-msg-notice', { hasText: '你' }).last().waitFor();
      const notice = await list(annApp.page).locator('.wx-msg-notice').last().textContent();
      expect(notice?.replace(/\s+/g, ' ').trim()).toBe('你 戳了戳 本本');
      // The double click on the avatar was a poke, not a reply; a double click on the bubble is.
      expect(await annApp.page.getByText('回复 本本').count()).toBe(0);
      await row(annApp.page, sent.body.id).locator('.tl-bubble').dblclick();
      await annApp.page.getByText('回复 本本').waitFor();
    } finally {
      await annApp.context.close();
      await benApp.context.close();
    }
  });

  it('leads from the unread hint to the first unread message, with the divider above it', async () => {
    const cara = await makeUser('cara_tl', '卡拉');
    server.hooks.makeFriends(ann.id, cara.id);
    const chat: number = (await cara.api.post('/conversations/direct', { user_id: ann.id })).body.id;
    const insert = server.db.prepare("INSERT INTO messages (conversation_id, sender_id, type, content, created_at) VALUES (?, ?, 'text', ?, ?)");
    const ids: number[] = [];
    const start = Date.now() - 200 * 60_000;
    server.db.transaction(() => {
      for (let i = 1; i <= 120; i += 1) ids.push(Number(insert.run(chat, cara.id, `卡拉 ${i}`, new Date(start + i * 60_000).toISOString()).lastInsertRowid));
    })();
    server.db.prepare('UPDATE members SET last_read_message_id = ? WHERE conversation_id = ? AND user_id = ?').run(ids[59], chat, ann.id);

    const { page, context } = await openAs(ann, 'ann_tl');
    try {
      await page.getByRole('listbox', { name: '会话' }).getByText('卡拉', { exact: true }).click();
      await row(page, ids[119]).waitFor();
      const hint = page.getByRole('button', { name: '60 条新消息' });
      await hint.waitFor();
      expect(await hint.getAttribute('title')).toBe('跳到第一条未读消息');
      // Opening the conversation marked it read and cleared its badge at once.
      await waitFor(async () => (server.db.prepare('SELECT last_read_message_id AS id FROM members WHERE conversation_id = ? AND user_id = ?').get(chat, ann.id) as { id: number }).id, (id) => id === ids[119], 'the read mark');

      await hint.click();
      await row(page, ids[60]).locator('.tl-divider', { hasText: '以下是新消息' }).waitFor();
      await hint.waitFor({ state: 'detached' });
      await page.locator('.tl-root[data-attached="false"]').waitFor();
      const box = await row(page, ids[60]).locator('.tl-msg').boundingBox();
      const view = await list(page).boundingBox();
      // The first unread message sits at the top of the list.
      expect(box!.y - view!.y).toBeGreaterThan(0);
      expect(box!.y - view!.y).toBeLessThan(view!.height / 3);
      await screenshot(page, 'timeline-first-unread');
    } finally {
      await context.close();
    }
  });

  it('selects messages and forwards them as one bundle to another conversation', async () => {
    const { page, context } = await openAs(ann, 'ann_tl');
    try {
      const picked: number[] = [];
      for (const text of ['转发一', '转发二', '转发三']) picked.push((await ben.api.post(`/conversations/${direct}/messages`, { content: text, type: 'text' })).body.id);
      await page.getByRole('listbox', { name: '会话' }).getByText('本本', { exact: true }).click();
      await row(page, picked[2]).waitFor();
      await row(page, picked[0]).locator('.tl-bubble').click({ button: 'right' });
      await page.getByRole('menuitem', { name: '多选' }).click();
      await page.getByText('已选择 1 条消息').waitFor();
      // The composer gives way to the selection bar.
      expect(await page.getByText('Enter 发送 · Shift+Enter 换行').count()).toBe(0);
      await row(page, picked[2]).locator('.tl-bubble').click({ modifiers: ['Shift'] });
      await page.getByText('已选择 3 条消息').waitFor();
      await page.getByRole('button', { name: '合并转发' }).click();

      const dialog = page.getByRole('dialog', { name: '转发聊天记录' });
      await dialog.getByText('已选择 3 条消息，选择一个会话发送合并转发。').waitFor();
      await dialog.getByRole('searchbox', { name: '搜索会话' }).fill('卡拉');
      await dialog.getByRole('option', { name: /卡拉/ }).click();
      await dialog.getByPlaceholder('可选，添加一段说明').fill('  看看这几条  ');
      await dialog.getByRole('button', { name: '确认转发' }).click();
      await page.getByText('已转发').waitFor();
      await dialog.waitFor({ state: 'detached' });
      await page.getByText('Enter 发送 · Shift+Enter 换行').waitFor();

      const bundle = server.db
        .prepare("SELECT metadata FROM messages WHERE type = 'forward_bundle' ORDER BY id DESC LIMIT 1")
        .get() as { metadata: string };
      const metadata = JSON.parse(bundle.metadata);
      expect(metadata.note).toBe('看看这几条');
      expect(metadata.snapshots.map((snapshot: { id: number }) => snapshot.id)).toEqual(picked);
    } finally {
      await context.close();
    }
  });

  it('keeps a live message that arrives while the first page is on its way', async () => {
    const eve = await makeUser('eve_tl', '小夏');
    server.hooks.makeFriends(ann.id, eve.id);
    const chat: number = (await eve.api.post('/conversations/direct', { user_id: ann.id })).body.id;
    await eve.api.post(`/conversations/${chat}/messages`, { content: '先打个招呼', type: 'text' });
    // Ben writes last, so his chat is the one selected at start and Eve's is not loaded yet.
    await ben.api.post(`/conversations/${direct}/messages`, { content: '我排在最上面', type: 'text' });
    const { page, context } = await openAs(ann, 'ann_tl');
    try {
      // The server answers the first page at once; the answer reaches the page only after the
      // live message did, so the page it brings does not hold that message.
      let answered!: () => void;
      const pageRead = new Promise<void>((resolve) => (answered = resolve));
      let release!: () => void;
      const held = new Promise<void>((resolve) => (release = resolve));
      await page.route(`**/api/v1/conversations/${chat}/messages?*`, async (route) => {
        const response = await route.fetch();
        answered();
        await held;
        await route.fulfill({ response });
      });
      await page.locator(`.wc-conv-row[data-conversation-id="${chat}"]`).click();
      await pageRead;
      const sent = await eve.api.post(`/conversations/${chat}/messages`, { content: '路上的消息', type: 'text' });
      await page.locator(`.wc-conv-row[data-conversation-id="${chat}"] .wc-conv-preview`).getByText('路上的消息').waitFor();
      release();
      await row(page, sent.body.id).getByText('路上的消息').waitFor();
      await list(page).getByText('先打个招呼').waitFor();
    } finally {
      await context.close();
    }
  });

  it('shows a failed first page with a retry, and an empty conversation', async () => {
    const dan = await makeUser('dan_tl', '丹丹');
    server.hooks.makeFriends(ann.id, dan.id);
    const empty: number = (await dan.api.post('/conversations/direct', { user_id: ann.id })).body.id;
    const { page, context } = await openAs(ann, 'ann_tl');
    try {
      await page.getByRole('listbox', { name: '会话' }).getByText('丹丹', { exact: true }).click();
      await page.getByText('还没有消息，发一句打个招呼吧').waitFor();

      // The first page of Ben's chat fails (with its one automatic retry), then the server is back.
      let failures = 0;
      await page.route(`**/api/v1/conversations/${direct}/messages?*`, async (route) => {
        if (failures < 2) {
          failures += 1;
          await route.fulfill({ status: 500, contentType: 'application/json', body: '{"detail":"boom"}' });
        } else {
          await route.continue();
        }
      });
      await page.getByRole('listbox', { name: '会话' }).getByText('本本', { exact: true }).click();
      await page.getByText('消息加载失败').waitFor();
      await page.getByRole('button', { name: '重试' }).click();
      await list(page).locator('[data-msgid]').last().waitFor();
      expect(failures).toBe(2);
      expect(empty).toBeGreaterThan(0);
    } finally {
      await context.close();
    }
  });
});
