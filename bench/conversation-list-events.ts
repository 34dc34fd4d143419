// A list of 2,000 conversations in Chromium against the reference server while messages arrive at
// 200 per second, spread over the list: how much main-thread work the page does per live message.
// Prints Chromium's own task time over the burst (less the same span measured idle) per message,
// the socket handler's synchronous time, and frame times.
// Run: npx tsx bench/conversation-list-events.ts  (BENCH_CONVERSATIONS, BENCH_SECONDS to change the sizes)
import { startDevServer } from '../devserver/src/server';
import { TestClient } from '../devserver/test/client';
import { bridgeScript, buildUi, launchBenchBrowser, percentile, serveStatic } from './support/uiPage';

const CONVERSATIONS = Number(process.env.BENCH_CONVERSATIONS ?? 2000);
const SECONDS = Number(process.env.BENCH_SECONDS ?? 5);
const PER_SECOND = 200;
const BATCH_MS = 50;

/** Times every synchronous run of the socket's message handler, and counts frames. */
const INSTRUMENT = `
(() => {
  const stats = { handler: [], messages: 0, frames: [], recording: false };
  Object.defineProperty(window, '__bench', { value: stats });
  const own = Object.getOwnPropertyDescriptor(WebSocket.prototype, 'onmessage');
  Object.defineProperty(WebSocket.prototype, 'onmessage', {
    configurable: true,
    get() { return own.get.call(this); },
    set(handler) {
      own.set.call(this, typeof handler !== 'function' ? handler : function (event) {
        const began = performance.now();
        try { return handler.call(this, event); } finally {
          if (typeof event.data === 'string' && event.data.includes('"message.created"')) {
            stats.messages += 1;
            if (stats.recording) stats.handler.push(performance.now() - began);
          }
        }
      });
    },
  });
  let last = performance.now();
  function tick(now) {
    if (stats.recording) stats.frames.push(now - last);
    last = now;
    requestAnimationFrame(tick);
  }
  requestAnimationFrame(tick);
})();
`;

type Stats = { handler: number[]; messages: number; frames: number[]; recording: boolean };
type Metrics = Record<string, number>;

async function main() {
  const { port, dir } = await buildUi('ui-bench-list');
  const server = await startDevServer({ port, sendRateLimitPerMinute: 0 });
  const ui = await serveStatic(dir);
  const browser = await launchBenchBrowser();
  try {
    const viewer = await server.hooks.createUser({ username: 'list_viewer', nickname: '看列表的人' });
    const sender = await server.hooks.createUser({ username: 'list_sender', nickname: '发消息的人' });
    const conversations: number[] = [];
    const addConversation = server.db.prepare(
      "INSERT INTO conversations (type, title, created_by_id, created_at, updated_at) VALUES ('group', ?, ?, ?, ?)",
    );
    const addMember = server.db.prepare(
      'INSERT INTO members (conversation_id, user_id, role, joined_at, last_read_message_id) VALUES (?, ?, ?, ?, ?)',
    );
    const addMessage = server.db.prepare(
      "INSERT INTO messages (conversation_id, sender_id, type, content, created_at) VALUES (?, ?, 'text', ?, ?)",
    );
    const start = Date.now() - CONVERSATIONS * 60_000;
    server.db.transaction(() => {
      for (let i = 1; i <= CONVERSATIONS; i += 1) {
        const at = new Date(start + i * 60_000).toISOString();
        const id = Number(addConversation.run(`作品交流群 ${i}`, sender.user.id, at, at).lastInsertRowid);
        const messageId = Number(addMessage.run(id, sender.user.id, `第 ${i} 个群的第一条消息`, at).lastInsertRowid);
        addMember.run(id, sender.user.id, 'owner', at, messageId);
        addMember.run(id, viewer.user.id, 'member', at, messageId);
        conversations.push(id);
      }
    })();

    const context = await browser.newContext({ viewport: { width: 1200, height: 780 }, locale: 'zh-CN' });
    const page = await context.newPage();
    await page.addInitScript({ content: INSTRUMENT });
    await page.addInitScript({ content: bridgeScript(JSON.stringify({ token: viewer.token, user: { id: viewer.user.id, username: 'list_viewer' } })) });
    const connected = server.hooks.nextSession(viewer.user.id);
    await page.goto(ui.url);
    await page.locator('.wc-conv-row').first().waitFor();
    await connected;
    await page.waitForTimeout(1500);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    const metrics = async (): Promise<Metrics> =>
      Object.fromEntries(((await cdp.send('Performance.getMetrics')) as { metrics: { name: string; value: number }[] }).metrics.map((m) => [m.name, m.value]));

    // The same span idle, so that timers and the heartbeat are not counted against the messages.
    const idleBefore = await metrics();
    await page.waitForTimeout(SECONDS * 1000);
    const idleAfter = await metrics();

    const api = new TestClient(server, sender.token);
    const total = SECONDS * PER_SECOND;
    const perBatch = (PER_SECOND * BATCH_MS) / 1000;
    const received = await page.evaluate('window.__bench.messages') as number;
    await page.evaluate('Object.assign(window.__bench, { handler: [], frames: [], recording: true })');
    const before = await metrics();
    const began = Date.now();
    let sent = 0;
    while (sent < total) {
      const due = began + (sent / perBatch) * BATCH_MS;
      if (Date.now() < due) await new Promise((resolve) => setTimeout(resolve, due - Date.now()));
      const batch: Promise<unknown>[] = [];
      for (let i = 0; i < perBatch && sent < total; i += 1, sent += 1) {
        const target = conversations[Math.floor(Math.random() * conversations.length)];
        batch.push(api.post(`/conversations/${target}/messages`, { content: `实时消息 ${sent + 1}`, type: 'text' }));
      }
      await Promise.all(batch);
    }
    const sendSeconds = (Date.now() - began) / 1000;
    await page.waitForFunction(`window.__bench.messages >= ${received + total}`, undefined, { timeout: 120_000 });
    await page.waitForTimeout(300);
    const after = await metrics();
    const burstSeconds = after.Timestamp - before.Timestamp;
    const stats = (await page.evaluate('window.__bench')) as Stats;

    const idleRate = (name: string) => (idleAfter[name] - idleBefore[name]) / (idleAfter.Timestamp - idleBefore.Timestamp);
    const perMessage = (name: string) => (((after[name] - before[name]) - idleRate(name) * burstSeconds) * 1000) / total;
    const frames = stats.frames.slice(1);
    const figures: Record<string, string | number> = {
      conversations: CONVERSATIONS,
      messages: total,
      'sent per second': (total / sendSeconds).toFixed(0),
      'main-thread ms per message (task time)': perMessage('TaskDuration').toFixed(3),
      'of which script': perMessage('ScriptDuration').toFixed(3),
      'of which layout and style': (perMessage('LayoutDuration') + perMessage('RecalcStyleDuration')).toFixed(3),
      'socket handler p50 ms': percentile(stats.handler, 50).toFixed(3),
      'socket handler p95 ms': percentile(stats.handler, 95).toFixed(3),
      'socket handler max ms': Math.max(...stats.handler).toFixed(3),
      'frame p50 ms': percentile(frames, 50).toFixed(1),
      'frame p95 ms': percentile(frames, 95).toFixed(1),
      'rows in the page': await page.locator('.wc-conv-row').count(),
    };
    console.log(Object.entries(figures).map(([key, value]) => `${key}: ${value}`).join('\n'));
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
