// What the Chromium benchmarks share: the interface built against a reference server on a free
// port, a static server for the build, the shell's bridge stood in, and the page's frame counter.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, type Browser } from 'playwright-core';
import { build } from 'vite';
import { CHROMIUM_ARGS } from '../../tests/e2e/support/chromium';
import { freePort } from '../../tests/e2e/support/globalSetup';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

export function percentile(values: number[], p: number): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length === 0 ? NaN : sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

/** Builds the interface into build/<name> against a server on a free port; answers the port. */
export async function buildUi(name: string): Promise<{ port: number; dir: string }> {
  const port = await freePort();
  const dir = path.join(ROOT, 'build', name);
  process.env.API_BASE_URL = `http://127.0.0.1:${port}`;
  process.env.WS_URL = `ws://127.0.0.1:${port}/ws`;
  process.env.WEXA_UI_OUT = dir;
  await build({ configFile: path.join(ROOT, 'vite.config.ts'), logLevel: 'error' });
  return { port, dir };
}

export async function serveStatic(dir: string): Promise<{ url: string; close(): void }> {
  const types: Record<string, string> = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.svg': 'image/svg+xml' };
  const server = createServer(async (req, res) => {
    const rel = new URL(req.url ?? '/', 'http://x').pathname;
    const file = path.join(dir, path.normalize(rel === '/' ? '/index.desktop.html' : decodeURIComponent(rel)));
    if (!file.startsWith(dir + path.sep)) return void res.writeHead(403).end();
    try {
      const body = await readFile(file);
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' }).end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${(server.address() as { port: number }).port}/index.desktop.html`, close: () => server.close() };
}

export function launchBenchBrowser(): Promise<Browser> {
  return chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: CHROMIUM_ARGS });
}

/** The shell's bridge stood in, with a signed-in session already stored. */
export function bridgeScript(session: string): string {
  return `
localStorage.setItem('wexachat-native-session', ${JSON.stringify(session)});
Object.defineProperty(window, '__WEXACHAT__', { value: {
  invoke() { return Promise.resolve(null); },
  listen() { return function () {}; },
  window: {
    startDragging() { return Promise.resolve(); }, minimize() { return Promise.resolve(); },
    toggleMaximize() { return Promise.resolve(); }, close() { return Promise.resolve(); },
    isFocused() { return Promise.resolve(true); }, requestUserAttention() { return Promise.resolve(); },
    onFocusChanged() { return function () {}; },
  },
  notification: { isPermissionGranted() { return Promise.resolve(false); }, requestPermission() { return Promise.resolve('denied'); }, send() { return Promise.resolve(); } },
} });`;
}
