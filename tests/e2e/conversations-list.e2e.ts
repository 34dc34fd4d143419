// The conversation list in Chromium against the reference server, in desktop mode: order,
// live moves with previews and badges, typing, pinning, message settings, search and widths.
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import { TestClient } from '../../devserver/test/client';
import { startDevServer, type DevServer } from '../../devserver/src/server';
import { launchChromium } from './support/chromium';
import { openDesktopApp, rail, readStorage, screenshot, type OpenedApp } from './support/sessionUi';

let server: DevServer;
let browser: Browser;

beforeAll(async () => {
  server = await startDevServer({ port: inject('apiPort'), seedDemo: true });
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
});

const client = (token: string) => new TestClient(server, token);

interface Viewer {
  id: number;
  token: string;
  username: string;
  nickname: string;
}

/** Opens the interface already signed in as the viewer, once the list and the live connection are up. */
async function openAs(viewer: Viewer, storage: Record<string, string> = {}): Promise<OpenedApp> {
  const user = { id: viewer.id, username: viewer.username };
  const connected = server.hooks.nextSession(viewer.id);
  const opened = await openDesktopApp(browser, inject('uiUrl'), {
    storage: {
      'wexachat-native-session': JSON.stringify({ token: viewer.token, user }),
      'wexachat-extension-state': JSON.stringify({ state: { token: viewer.token, currentUser: user }, version: 1 }),
      ...storage,
    },
  });
  await rail(opened.page).waitFor();
  await opened.page.locator('.wc-conv-row').first().waitFor();
  // Live events reach only a connected page: wait until the server registers this window's session.
  await connected;
  return opened;
}

const row = (page: Page, id: number) => page.locator(`.wc-conv-row[data-conversation-id="${id}"]`);
const rowIds = async (page: Page) =>
  (await page.locator('.wc-conv-row').evaluateAll((rows) => rows.map((r) => Number(r.getAttribute('data-conversation-id')))));
const titles = (page: Page) => page.locator('.wc-conv-row .wc-conv-title').allTextContents();
const previewOf = (page: Page, id: number) => row(page, id).locator('.wc-conv-preview').textContent();
async function badgeOf(page: Page, id: number): Promise<string | null> {
  const badge = row(page, id).locator('.wc-conv-badge');
  return (await badge.count()) > 0 ? badge.textContent() : null;
}
async function railBadge(page: Page): Promise<string | null> {
  const badge = page.getByRole('button', { name: '聊天', exact: true }).locator('.wc-rail-badge');
  return (await badge.count()) > 0 ? badge.textContent() : null;
}

let worldCount = 0;

/** A fresh viewer with two friends, a direct conversation with each and a group of the three. */
async function makeWorld() {
  const tag = `${++worldCount}`;
  const made = await Promise.all(
    ['v', 'b', 'c'].map((p, i) =>
      server.hooks.createUser({
        username: `${p}_list_${tag}`,
        nickname: ['林', '博文', '卡洛'][i] + tag,
        email: `${p}.${tag}@mailbox.example`,
      }),
    ),
  );
  const [v, b, c] = made;
  server.hooks.makeFriends(v.user.id, b.user.id);
  server.hooks.makeFriends(v.user.id, c.user.id);
  server.hooks.makeFriends(b.user.id, c.user.id);
  const bob = client(b.token);
  const carol = client(c.token);
  const group = (await carol.post('/conversations/groups', { title: `周末小组${tag}`, member_ids: [v.user.id, b.user.id] })).body.id as number;
  const carolDirect = (await carol.post('/conversations/direct', { user_id: v.user.id })).body.id as number;
  const bobDirect = (await bob.post('/conversations/direct', { user_id: v.user.id })).body.id as number;
  const viewer: Viewer = { id: v.user.id, token: v.token, username: v.user.username, nickname: `林${tag}` };
  return { tag, viewer, bob, carol, bobId: b.user.id, group, carolDirect, bobDirect };
}

async function send(sender: TestClient, conversationId: number, content: string, extra: Record<string, unknown> = {}) {
  const answer = await sender.post(`/conversations/${conversationId}/messages`, { type: 'text', content, ...extra });
  expect(answer.status).toBe(200);
  // Distinct times, so the order does not rest on ties.
  await new Promise((resolve) => setTimeout(resolve, 5));
  return answer.body;
}

describe('conversation list', () => {
  it('shows the demo conversations of a signed-in user in order with previews and badges', async () => {
    const alice = server.demo!.users.alice;
    const viewer: Viewer = { id: alice, token: server.hooks.tokenFor(alice), username: 'alice', nickname: 'Alice 爱丽丝' };
    const { page, context } = await openAs(viewer);
    try {
      await expect.poll(() => titles(page)).toEqual(['Carol 卡萝', 'Scratch 创作小组 (4)', 'Bob 小博']);
      const group = server.demo!.groupId;
      expect(await previewOf(page, group)).toBe('[有人@我]Dave 大卫: 收到！');
      expect(await badgeOf(page, group)).toBe('2');
      expect(await row(page, group).getAttribute('data-emphasis')).toBe('true');
      expect(await previewOf(page, server.demo!.directId)).toBe('换好了发我看看 👀');
      expect(await railBadge(page)).toBe('2');
      await screenshot(page, 'conversation-list-demo');
    } finally {
      await context.close();
    }
  });

  it('moves a conversation to the top live with its preview, badge, typing line and rail total', async () => {
    const world = await makeWorld();
    await send(world.carol, world.group, '周六下午两点集合');
    await send(world.carol, world.carolDirect, '带上作品');
    await send(world.bob, world.bobDirect, '在吗');
    const { page, context } = await openAs(world.viewer);
    try {
      await expect.poll(() => rowIds(page)).toEqual([world.bobDirect, world.carolDirect, world.group]);
      // The newest conversation was selected and its chat is open: no badge there, nor on the rail.
      await expect.poll(() => badgeOf(page, world.bobDirect)).toBe(null);
      await expect.poll(() => railBadge(page)).toBe('2');

      // Someone types in the group: the row says so until their message arrives.
      const socket = await world.bob.socket();
      socket.ws.send(JSON.stringify({ type: 'typing', conversation_id: world.group }));
      await expect.poll(() => previewOf(page, world.group)).toBe(`博文${world.tag} 正在输入…`);

      await send(world.bob, world.group, '我带   两台\n电脑');
      socket.close();
      await expect.poll(() => rowIds(page)).toEqual([world.group, world.bobDirect, world.carolDirect]);
      expect(await previewOf(page, world.group)).toBe(`博文${world.tag}: 我带 两台 电脑`);
      expect(await badgeOf(page, world.group)).toBe('2');
      expect(await railBadge(page)).toBe('3');

      // A message in the open conversation moves it up without a badge.
      await send(world.bob, world.bobDirect, '还在');
      await expect.poll(() => rowIds(page)).toEqual([world.bobDirect, world.group, world.carolDirect]);
      expect(await badgeOf(page, world.bobDirect)).toBe(null);
      expect(await railBadge(page)).toBe('3');

      // A mention of the viewer marks the row.
      await send(world.carol, world.group, `@林${world.tag} 你呢`, { metadata: { mentions: [{ user_id: world.viewer.id, name: `林${world.tag}` }] } });
      await expect.poll(() => previewOf(page, world.group)).toBe(`[有人@我]卡洛${world.tag}: @林${world.tag} 你呢`);
      expect(await badgeOf(page, world.group)).toBe('3');
      await screenshot(page, 'conversation-list-live');
    } finally {
      await context.close();
    }
  });

  it('pins at once, keeps the pin above newer messages and stores it on the server', async () => {
    const world = await makeWorld();
    await send(world.carol, world.group, '早');
    await send(world.carol, world.carolDirect, '早');
    await send(world.bob, world.bobDirect, '早');
    const { page, context } = await openAs(world.viewer);
    try {
      await expect.poll(() => rowIds(page)).toEqual([world.bobDirect, world.carolDirect, world.group]);
      await row(page, world.group).click({ button: 'right' });
      await page.getByRole('menuitem', { name: '置顶', exact: true }).click();
      await expect.poll(() => rowIds(page)).toEqual([world.group, world.bobDirect, world.carolDirect]);
      expect(await row(page, world.group).getAttribute('data-pinned')).toBe('true');
      await expect
        .poll(() => server.db.prepare('SELECT pinned FROM members WHERE conversation_id = ? AND user_id = ?').get(world.group, world.viewer.id))
        .toEqual({ pinned: 1 });

      await send(world.carol, world.carolDirect, '新消息');
      await expect.poll(() => rowIds(page)).toEqual([world.group, world.carolDirect, world.bobDirect]);

      // Groups offer their invite link; direct conversations do not.
      await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: new URL(inject('uiUrl')).origin });
      await row(page, world.group).click({ button: 'right' });
      await page.getByRole('menuitem', { name: '复制邀请链接' }).click();
      await expect.poll(() => page.evaluate(() => navigator.clipboard.readText())).toMatch(/\?invite=[\w-]+$/);
      await row(page, world.bobDirect).click({ button: 'right' });
      await page.getByRole('menu', { name: '会话操作' }).waitFor();
      expect(await page.getByRole('menuitem', { name: '复制邀请链接' }).count()).toBe(0);
      await page.keyboard.press('Escape');
      expect(await page.getByRole('menu', { name: '会话操作' }).count()).toBe(0);

      // After a reload the pin comes from the server.
      await page.reload();
      await expect.poll(() => rowIds(page)).toEqual([world.group, world.carolDirect, world.bobDirect]);
      await row(page, world.group).click({ button: 'right' });
      await page.getByRole('menuitem', { name: '取消置顶' }).click();
      await expect.poll(() => rowIds(page)).toEqual([world.carolDirect, world.bobDirect, world.group]);
    } finally {
      await context.close();
    }
  });

  it('message settings: silent mutes the badge, ignore shows the cross and takes no new messages', async () => {
    const world = await makeWorld();
    await send(world.carol, world.group, '一');
    await send(world.carol, world.carolDirect, '二');
    await send(world.bob, world.bobDirect, '三');
    const { page, context } = await openAs(world.viewer);
    try {
      await expect.poll(() => railBadge(page)).toBe('2');
      await row(page, world.group).click({ button: 'right' });
      const menu = page.getByRole('menu', { name: '会话操作' });
      expect(await menu.getByRole('menuitemradio', { name: '接收并提醒' }).getAttribute('aria-checked')).toBe('true');
      await menu.getByRole('menuitemradio', { name: '接收不提醒' }).click();
      await expect.poll(() => row(page, world.group).locator('.wc-conv-badge').getAttribute('data-muted')).toBe('true');
      expect(await row(page, world.group).getByRole('img', { name: '接收不提醒' }).count()).toBe(1);
      await expect.poll(() => railBadge(page)).toBe('1');

      await row(page, world.carolDirect).click({ button: 'right' });
      await page.getByRole('menuitemradio', { name: '屏蔽消息' }).click();
      await expect.poll(() => row(page, world.carolDirect).getByRole('img', { name: '屏蔽消息' }).count()).toBe(1);
      await expect.poll(() => railBadge(page)).toBe(null);
      await expect
        .poll(() =>
          server.db
            .prepare('SELECT message_setting, do_not_disturb FROM members WHERE conversation_id = ? AND user_id = ?')
            .get(world.carolDirect, world.viewer.id),
        )
        .toEqual({ message_setting: 'ignore', do_not_disturb: 1 });

      // A message in the ignored conversation changes nothing; one in the silent group still moves it.
      await send(world.carol, world.carolDirect, '被屏蔽的消息');
      await send(world.carol, world.group, '四');
      await expect.poll(() => previewOf(page, world.group)).toBe(`卡洛${world.tag}: 四`);
      expect(await rowIds(page)).toEqual([world.group, world.bobDirect, world.carolDirect]);
      expect(await badgeOf(page, world.group)).toBe('2');
      expect(await previewOf(page, world.carolDirect)).toBe('二');
      expect(await badgeOf(page, world.carolDirect)).toBe('1');
      expect(await railBadge(page)).toBe(null);
      await screenshot(page, 'conversation-list-settings');
    } finally {
      await context.close();
    }
  });

  it('says so when there is no conversation yet', async () => {
    const made = await server.hooks.createUser({ username: 'lonely_list', nickname: '独行' });
    const { page, context } = await openDesktopApp(browser, inject('uiUrl'), {
      storage: {
        'wexachat-native-session': JSON.stringify({ token: made.token, user: { id: made.user.id, username: 'lonely_list' } }),
        'wexachat-extension-state': JSON.stringify({ state: { token: made.token, currentUser: { id: made.user.id, username: 'lonely_list' } }, version: 1 }),
      },
    });
    try {
      await page.getByText('还没有会话').waitFor();
      await page.getByText('先去联系人里加好友，或者创建一个群聊').waitFor();
      expect(await railBadge(page)).toBe(null);
    } finally {
      await context.close();
    }
  });

  it('filters as the user types, including the other user\'s e-mail, and keeps the order', async () => {
    const world = await makeWorld();
    await send(world.carol, world.group, '早');
    await send(world.carol, world.carolDirect, '早');
    await send(world.bob, world.bobDirect, '早');
    const { page, context } = await openAs(world.viewer);
    try {
      const search = page.getByRole('searchbox', { name: '搜索' });
      await search.fill(`  B.${world.tag}@MAILBOX `);
      await expect.poll(() => rowIds(page)).toEqual([world.bobDirect]);
      await search.fill(world.tag);
      await expect.poll(() => rowIds(page)).toEqual([world.bobDirect, world.carolDirect, world.group]);
      await search.fill('周末小组');
      await expect.poll(() => rowIds(page)).toEqual([world.group]);
      await search.fill('没有这个会话');
      await page.getByText('没有匹配的会话').waitFor();
      await page.getByText('按 Enter 搜索用户或群聊').waitFor();
      await search.fill('');
      await expect.poll(() => rowIds(page)).toEqual([world.bobDirect, world.carolDirect, world.group]);
    } finally {
      await context.close();
    }
  });

  it('opening a conversation from the list selects it and clears its badge', async () => {
    const world = await makeWorld();
    await send(world.carol, world.group, '看这里');
    await send(world.carol, world.group, '还有这里');
    const last = await send(world.bob, world.bobDirect, '在吗');
    const { page, context } = await openAs(world.viewer);
    try {
      // Nothing was selected: the first conversation of the server's list is, and its chat reads it.
      await expect.poll(() => row(page, world.bobDirect).getAttribute('aria-selected')).toBe('true');
      await expect
        .poll(() => server.db.prepare('SELECT last_read_message_id AS id FROM members WHERE conversation_id = ? AND user_id = ?').get(world.bobDirect, world.viewer.id))
        .toEqual({ id: last.id });
      expect(await badgeOf(page, world.group)).toBe('2');
      await expect.poll(() => railBadge(page)).toBe('2');

      await row(page, world.group).click();
      await expect.poll(() => row(page, world.group).getAttribute('aria-selected')).toBe('true');
      expect(await row(page, world.bobDirect).getAttribute('aria-selected')).toBe('false');
      await expect.poll(() => badgeOf(page, world.group)).toBe(null);
      await expect.poll(() => railBadge(page)).toBe(null);
      // The read reached the server, so a reload keeps the badge away.
      await page.reload();
      await row(page, world.group).waitFor();
      expect(await badgeOf(page, world.group)).toBe(null);
    } finally {
      await context.close();
    }
  });

  it('draws only the rows around the view and keeps the top row in place when a conversation moves up', async () => {
    const world = await makeWorld();
    const viewer = client(world.viewer.token);
    const oldest = (await viewer.post('/conversations/groups', { title: '最早的群', member_ids: [] })).body.id as number;
    expect((await viewer.post(`/conversations/${oldest}/members`, { user_ids: [world.bobId] })).status).toBe(200);
    for (let i = 0; i < 150; i += 1) {
      expect((await viewer.post('/conversations/groups', { title: `群 ${i}`, member_ids: [] })).status).toBe(200);
    }
    const { page, context } = await openAs(world.viewer);
    try {
      const scroller = page.getByRole('listbox', { name: '会话' });
      await expect.poll(() => scroller.evaluate((el) => el.scrollHeight)).toBeGreaterThan(150 * 60);
      // 780-pixel window: about a dozen rows in view plus five on each side.
      expect(await page.locator('.wc-conv-row').count()).toBeLessThan(25);

      const topRowId = () =>
        scroller.evaluate((el) => {
          const box = el.getBoundingClientRect();
          const hit = document.elementFromPoint(box.left + 30, box.top + 2)?.closest('[data-conversation-id]');
          return hit ? Number(hit.getAttribute('data-conversation-id')) : null;
        });
      await scroller.evaluate((el) => (el.scrollTop = 62 * 60 + 10));
      await expect.poll(topRowId).not.toBeNull();
      const before = await topRowId();
      expect(await page.locator('.wc-conv-row').count()).toBeLessThan(25);

      await send(world.bob, oldest, '我在最早的群里说话');
      await expect.poll(() => scroller.evaluate((el) => el.scrollTop)).toBe(62 * 61 + 10);
      expect(await topRowId()).toBe(before);

      // Back at the very top, the moved conversation is the first row.
      await scroller.evaluate((el) => (el.scrollTop = 0));
      await expect.poll(() => rowIds(page).then((ids) => ids[0])).toBe(oldest);
    } finally {
      await context.close();
    }
  });

  it('resizes the list by keys and double-click, stores the width, and starts from a clamped stored value', async () => {
    const world = await makeWorld();
    await send(world.bob, world.bobDirect, '早');
    const { page, context } = await openAs(world.viewer, { 'wexachat-pane-widths': '{"list": 9000, "side": 5}' });
    try {
      const pane = page.getByRole('complementary', { name: '会话列表' });
      const width = async () => Math.round((await pane.boundingBox())!.width);
      expect(await width()).toBe(440);
      const separator = page.getByRole('separator', { name: '调整会话列表宽度' });
      await separator.focus();
      await page.keyboard.press('ArrowLeft');
      await page.keyboard.press('ArrowLeft');
      expect(await width()).toBe(408);
      expect(JSON.parse((await readStorage(page, 'wexachat-pane-widths'))!)).toEqual({ list: 408, side: 200 });

      const box = (await separator.boundingBox())!;
      await page.mouse.move(box.x + box.width / 2, box.y + 200);
      await page.mouse.down();
      await page.mouse.move(box.x + box.width / 2 - 60, box.y + 200, { steps: 4 });
      await page.mouse.move(box.x + box.width / 2 - 120, box.y + 200, { steps: 4 });
      await expect.poll(width).toBe(288);
      await page.mouse.up();
      await expect.poll(async () => JSON.parse((await readStorage(page, 'wexachat-pane-widths'))!).list).toBe(288);

      await separator.dblclick();
      await expect.poll(width).toBe(268);
      expect(JSON.parse((await readStorage(page, 'wexachat-pane-widths'))!).list).toBe(268);
    } finally {
      await context.close();
    }
  });
});
