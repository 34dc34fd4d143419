// The timeline with a 10,000-message conversation in Chromium: time from a click on it until its
// newest page is drawn, then scrolling back through 2,000 messages and a burst of 200 live
// messages at the bottom.
// Prints React commits, row mounts, rows in the page and in the list, and frame times.
// Run: npx tsx bench/timeline-scroll.ts  (BENCH_MESSAGES, BENCH_BACK to change the sizes)
import type { Page } from 'playwright-core';
import { startDevServer } from '../devserver/src/server';
import { TestClient } from '../devserver/test/client';
import { bridgeScript, buildUi, launchBenchBrowser, percentile, serveStatic } from './support/uiPage';

const MESSAGES = Number(process.env.BENCH_MESSAGES ?? 10_000);
const BACK = Number(process.env.BENCH_BACK ?? 2000);
const BURST = 200;

/**
 * Counters the page keeps: React commits (through the devtools hook), row mounts and frame times.
 * Plain script text, so that nothing the bundler adds to functions reaches the page.
 */
const INSTRUMENT = `
(() => {
  const stats = { commits: 0, rowMounts: 0, maxRows: 0, frames: [], recording: false };
  Object.defineProperty(window, '__bench', { value: stats });
  Object.defineProperty(window, '__REACT_DEVTOOLS_GLOBAL_HOOK__', { value: {
    supportsFiber: true, renderers: new Map(), inject() { return 1; },
    onCommitFiberRoot() { stats.commits += 1; }, onCommitFiberUnmount() {}, onPostCommitFiberRoot() {}, checkDCE() {},
  } });
  new MutationObserver((records) => {
    for (const record of records) for (const node of record.addedNodes) {
      if (!(node instanceof HTMLElement)) continue;
      if (node.classList.contains('vl-row')) stats.rowMounts += 1;
      else stats.rowMounts += node.querySelectorAll('.vl-row').length;
    }
    stats.maxRows = Math.max(stats.maxRows, document.querySelectorAll('.vl-row').length);
  }).observe(document, { childList: true, subtree: true });
  let last = performance.now();
  function tick(now) {
    if (stats.recording) stats.frames.push(now - last);
    last = now;
    requestAnimationFrame(tick);
  }
  requestAnimationFrame(tick);
})();
`;

/** Ten frames of wheel scrolling up, 240 px each; answers the first drawn message and the list size. */
const SCROLL_STEP = `async (el) => {
  for (let i = 0; i < 10; i += 1) {
    el.dispatchEvent(new WheelEvent('wheel', { bubbles: true, deltaY: -240 }));
    el.scrollTop -= 240;
    await new Promise((resolve) => requestAnimationFrame(resolve));
  }
  const first = el.querySelector('[data-msgid]');
  const root = el.closest('.tl-root');
  return { first: Number(first && first.dataset.msgid), rows: Number(root && root.dataset.rows), top: el.scrollTop };
}`;

// Built at run time so that its source reaches the page as written.
const scrollStep = new Function('el', `return (${SCROLL_STEP})(el);`) as (el: Element) => Promise<unknown>;

type Stats = { commits: number; rowMounts: number; maxRows: number; frames: number[]; recording: boolean };
const readStats = (page: Page) => page.evaluate('window.__bench') as Promise<Stats>;
const resetStats = (page: Page, recording: boolean) =>
  page.evaluate(`Object.assign(window.__bench, { commits: 0, rowMounts: 0, maxRows: 0, frames: [], recording: ${recording} })`);

function report(label: string, stats: Stats, extra: Record<string, number | string> = {}): void {
  const frames = stats.frames.slice(1);
  const figures = {
    commits: stats.commits,
    'row mounts': stats.rowMounts,
    'max rows in page': stats.maxRows,
    ...(frames.length > 0
      ? { frames: frames.length, 'frame p50 ms': percentile(frames, 50).toFixed(1), 'frame p95 ms': percentile(frames, 95).toFixed(1), 'frame max ms': Math.max(...frames).toFixed(1) }
      : {}),
    ...extra,
  };
  console.log(`${label}: ${Object.entries(figures).map(([key, value]) => `${key} ${value}`).join(', ')}`);
}

async function main() {
  const { port, dir } = await buildUi('ui-bench-timeline');
  const server = await startDevServer({ port, sendRateLimitPerMinute: 0 });
  const ui = await serveStatic(dir);
  const browser = await launchBenchBrowser();
  try {
    const ann = await server.hooks.createUser({ username: 'ann_bench', nickname: '安安' });
    const ben = await server.hooks.createUser({ username: 'ben_bench', nickname: '本本' });
    server.hooks.makeFriends(ann.user.id, ben.user.id);
    const benApi = new TestClient(server, ben.token);
    const direct: number = (await benApi.post('/conversations/direct', { user_id: ann.user.id })).body.id;
    const insert = server.db.prepare("INSERT INTO messages (conversation_id, sender_id, type, content, created_at) VALUES (?, ?, 'text', ?, ?)");
    const start = Date.now() - MESSAGES * 90_000;
    server.db.transaction(() => {
      for (let i = 1; i <= MESSAGES; i += 1) {
        const lines = i % 11 === 0 ? '\n第二行\n第三行' : i % 5 === 0 ? ` ${'一段比较长的文字'.repeat(8)}` : '';
        insert.run(direct, i % 3 === 0 ? ann.user.id : ben.user.id, `消息 ${i}${lines}`, new Date(start + i * 90_000).toISOString());
      }
    })();
    server.db.prepare('UPDATE members SET last_read_message_id = (SELECT MAX(id) FROM messages) WHERE user_id = ?').run(ann.user.id);

    // A short chat with Cat is the newest, so the page starts on it and the long one is not loaded yet.
    const cat = await server.hooks.createUser({ username: 'cat_bench', nickname: '猫猫' });
    server.hooks.makeFriends(ann.user.id, cat.user.id);
    const catApi = new TestClient(server, cat.token);
    const short: number = (await catApi.post('/conversations/direct', { user_id: ann.user.id })).body.id;
    await catApi.post(`/conversations/${short}/messages`, { content: '先看这个', type: 'text' });

    const context = await browser.newContext({ viewport: { width: 1200, height: 780 }, locale: 'zh-CN' });
    const page = await context.newPage();
    await page.addInitScript({ content: INSTRUMENT });
    await page.addInitScript({ content: bridgeScript(JSON.stringify({ token: ann.token, user: { id: ann.user.id, username: 'ann_bench' } })) });

    const started = Date.now();
    await page.goto(ui.url);
    await page.getByText('先看这个').first().waitFor();
    const startMs = Date.now() - started;
    await page.waitForTimeout(500);

    // Opening the long conversation, timed in the page: from the click to the frame after its
    // newest message is in the document.
    const newestId = (server.db.prepare('SELECT MAX(id) AS id FROM messages WHERE conversation_id = ?').get(direct) as { id: number }).id;
    const newestRow = page.locator(`[data-msgid="${newestId}"]`);
    await resetStats(page, false);
    const openMs = (await page.evaluate(
      `new Promise((resolve) => {
        const began = performance.now();
        const done = () => requestAnimationFrame(() => resolve(performance.now() - began));
        const observer = new MutationObserver(() => {
          if (document.querySelector('[data-msgid="${newestId}"]')) { observer.disconnect(); done(); }
        });
        observer.observe(document.body, { childList: true, subtree: true });
        document.querySelector('.wc-conv-row[data-conversation-id="${direct}"]').click();
      })`,
    )) as number;
    await newestRow.waitFor();
    report('open', await readStats(page), {
      'ms from the click to the frame with the newest message': openMs.toFixed(0),
      'ms to start the page on another chat (for reference)': startMs,
    });

    // Scroll back through BACK messages as a wheel would: 240 px per frame.
    await resetStats(page, true);
    const list = page.getByRole('log', { name: '消息列表' });
    const target = newestId - BACK;
    const began = Date.now();
    let pages = 0;
    for (let step = 0; step < 4000; step += 1) {
      const state = (await list.evaluate(scrollStep)) as { first: number; rows: number; top: number };
      pages = Math.max(pages, state.rows);
      if (state.first <= target) break;
      if (state.top === 0) await page.waitForTimeout(50);
    }
    const scrolled = await readStats(page);
    report(`scroll back ${BACK}`, scrolled, { 'max rows in the list': pages, seconds: ((Date.now() - began) / 1000).toFixed(1) });

    // Back to the newest messages, then a burst of live messages while following the bottom.
    await page.getByRole('button', { name: /回到最新|条新消息/ }).click();
    await newestRow.waitFor();
    await page.waitForTimeout(500);
    await resetStats(page, true);
    for (let i = 1; i <= BURST; i += 1) await benApi.post(`/conversations/${direct}/messages`, { content: `实时 ${i}`, type: 'text' });
    await list.getByText(`实时 ${BURST}`, { exact: true }).waitFor();
    await page.waitForTimeout(500);
    const rows = await page.locator('.tl-root').getAttribute('data-rows');
    report(`live burst of ${BURST}`, await readStats(page), { 'rows in the list after': rows ?? '?' });
    await context.close();
  } finally {
    await browser.close();
    await server.close();
    ui.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
