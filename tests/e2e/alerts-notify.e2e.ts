// Alerts in Chromium against the reference server, in desktop mode with the bridge double: what a
// live message raises while the window is in the background or in front, and the attention throttle.
import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import { TestClient } from '../../devserver/test/client';
import { startDevServer, type DevServer } from '../../devserver/src/server';
import { launchChromium } from './support/chromium';
import { lookAt, lookAway, named, openWithRecorders, plays } from './alerts-support';
import { clearBridgeRecords } from './support/desktopBridge';
import type { OpenedApp } from './support/sessionUi';

let server: DevServer;
let browser: Browser;

beforeAll(async () => {
  server = await startDevServer({ port: inject('apiPort'), sendRateLimitPerMinute: 0 });
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
});

const client = (token: string) => new TestClient(server, token);

let worldCount = 0;

/** A viewer, a friend with a direct conversation, and a group of three. */
async function makeWorld() {
  const tag = `${++worldCount}`;
  const [v, b, c] = await Promise.all(
    ['v', 'b', 'c'].map((p, i) => server.hooks.createUser({ username: `${p}_alert_${tag}`, nickname: ['林', '博文', '卡洛'][i] + tag })),
  );
  server.hooks.makeFriends(v.user.id, b.user.id);
  server.hooks.makeFriends(v.user.id, c.user.id);
  server.hooks.makeFriends(b.user.id, c.user.id);
  const bob = client(b.token);
  const carol = client(c.token);
  const created = await carol.post('/conversations/groups', { title: `提醒小组${tag}`, member_ids: [v.user.id, b.user.id] });
  expect(created.status).toBe(200);
  const group = created.body.id as number;
  const direct = (await bob.post('/conversations/direct', { user_id: v.user.id })).body.id as number;
  return { tag, viewer: { id: v.user.id, token: v.token, username: v.user.username }, bob, carol, group, direct };
}

type World = Awaited<ReturnType<typeof makeWorld>>;

/** Signed in with desktop notifications on, connected, with its conversations listed. */
async function openAs(world: World): Promise<OpenedApp> {
  // The start sound has played once this returns: the page's live connection is open.
  const opened = await openWithRecorders(browser, inject('uiUrl'), world.viewer, { browserNotificationMode: 'on' });
  await opened.page.locator('.wc-conv-row').first().waitFor();
  return opened;
}

async function send(sender: TestClient, conversationId: number, content: string, extra: Record<string, unknown> = {}) {
  const answer = await sender.post(`/conversations/${conversationId}/messages`, { type: 'text', content, ...extra });
  expect(answer.status).toBe(200);
  return answer.body;
}

/** How many requests a 1200 ms throttle lets through for requests at these times. */
function throttled(times: number[]): number {
  let last: number | null = null;
  let count = 0;
  for (const at of [...times].sort((a, b) => a - b)) {
    if (last !== null && at - last < 1200) continue;
    last = at;
    count += 1;
  }
  return count;
}

describe('alerts', () => {
  it('in the background: one notification, one flash and one page attention request per message; a burst asks once', async () => {
    const world = await makeWorld();
    const { page, context } = await openAs(world);
    try {
      await lookAway(page);
      await clearBridgeRecords(page);
      await send(world.bob, world.direct, '在吗？\n  明天见');
      await expect.poll(() => named(page, 'notification.send')).toHaveLength(1);
      const direct = (await client(world.viewer.token).get('/conversations')).body.find((c: { id: number }) => c.id === world.direct);
      expect((await named(page, 'notification.send'))[0].args).toEqual({ title: direct.display_title, body: '在吗？ 明天见' });
      await expect.poll(() => named(page, 'window.requestUserAttention')).toHaveLength(1);
      expect(await named(page, 'flash_tray_for_message')).toHaveLength(1);
      // The sound starts once its file is fetched, which can land after the notification.
      await expect.poll(async () => (await plays(page)).filter((p) => p === '/sounds/消息提示.mp3')).toHaveLength(1);

      // Twenty messages at once, past the throttle of the first request.
      await page.waitForTimeout(1300);
      await clearBridgeRecords(page);
      await Promise.all(Array.from({ length: 20 }, (_, i) => send(world.bob, world.direct, `第 ${i + 1} 条`)));
      await expect.poll(() => named(page, 'notification.send'), { timeout: 15_000 }).toHaveLength(20);
      const arrivals = (await named(page, 'notification.send')).map((r) => r.at);
      const flashes = await named(page, 'flash_tray_for_message');
      // One request per 1200 ms of arrivals: a single one unless this machine spread the burst out.
      expect(flashes).toHaveLength(throttled(arrivals));
      expect(flashes.length).toBeLessThan(4);
      await expect.poll(() => named(page, 'window.requestUserAttention')).toHaveLength(flashes.length);
    } finally {
      await context.close();
    }
  });

  it('mentions, silence and the group body while in the background', async () => {
    const world = await makeWorld();
    const { page, context } = await openAs(world);
    try {
      await lookAway(page);
      await clearBridgeRecords(page);
      await send(world.carol, world.group, `@林${world.tag} 来开会`, {
        metadata: { mentions: [{ user_id: world.viewer.id, name: `林${world.tag}` }] },
      });
      await expect.poll(() => named(page, 'notification.send')).toHaveLength(1);
      expect((await named(page, 'notification.send'))[0].args).toEqual({
        title: `提醒小组${world.tag}`,
        body: `卡洛${world.tag}：@林${world.tag} 来开会`,
      });
      await expect.poll(() => plays(page)).toContain('/sounds/@提示.mp3');

      // The group set to "接收不提醒": even a mention of everyone raises nothing.
      await page.locator(`.wc-conv-row[data-conversation-id="${world.group}"]`).click({ button: 'right' });
      await page.getByRole('menuitemradio', { name: '接收不提醒' }).click();
      await expect
        .poll(() => page.locator(`.wc-conv-row[data-conversation-id="${world.group}"]`).getByRole('img', { name: '接收不提醒' }).count())
        .toBe(1);
      // Past the attention throttle of the mention above.
      await page.waitForTimeout(1300);
      await clearBridgeRecords(page);
      const before = (await plays(page)).length;
      await send(world.carol, world.group, '@全体成员 开会', { metadata: { mention_all: true } });
      await send(world.bob, world.direct, '收到吗');
      // The direct message after it is alerted; by then the group message has been handled too.
      await expect.poll(() => named(page, 'notification.send')).toHaveLength(1);
      expect((await named(page, 'notification.send'))[0].args.body).toBe('收到吗');
      expect(await named(page, 'flash_tray_for_message')).toHaveLength(1);
      await expect.poll(async () => (await plays(page)).slice(before)).toEqual(['/sounds/消息提示.mp3']);
    } finally {
      await context.close();
    }
  });

  it('while looking at the window: nothing for the open conversation, no Dock for others', async () => {
    const world = await makeWorld();
    await send(world.carol, world.group, '先来一条');
    const { page, context } = await openAs(world);
    try {
      await lookAt(page);
      // Open the group so that it is the conversation on screen.
      await page.locator(`.wc-conv-row[data-conversation-id="${world.group}"]`).click();
      await page.getByRole('log', { name: '消息列表' }).getByText('先来一条').waitFor();
      await clearBridgeRecords(page);
      const before = (await plays(page)).length;
      await send(world.carol, world.group, '你正在看这里');
      await send(world.bob, world.direct, '我在别处');
      await expect.poll(() => named(page, 'notification.send')).toHaveLength(1);
      expect((await named(page, 'notification.send'))[0].args.body).toBe('我在别处');
      await expect.poll(async () => (await plays(page)).slice(before)).toEqual(['/sounds/消息提示.mp3']);
      expect(await named(page, 'flash_tray_for_message')).toHaveLength(0);
    } finally {
      await context.close();
    }
  });
});
