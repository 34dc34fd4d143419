// A bare page that loads the interface's client layer (bundled with Vite for the run) from a
// loopback server which also plays the REST server, so suites can drive it in real Chromium.
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { createServer, type IncomingMessage, type Server, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Browser, Page } from 'playwright-core';
import { build } from 'vite';
import { launchChromium } from './support/chromium';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

export type ApiHandler = (req: IncomingMessage, body: Buffer, res: ServerResponse) => void;

export interface CorePage {
  page: Page;
  origin: string;
  /** Handlers of REST paths under /api/v1, by "METHOD /path". */
  routes: Map<string, ApiHandler>;
  close(): Promise<void>;
}

const ENTRY = `
export * from ${JSON.stringify(path.join(root, 'ui/core/api/index.ts'))};
export { configureBuildSettings } from ${JSON.stringify(path.join(root, 'ui/core/config/settings.ts'))};
export { useAppStore } from ${JSON.stringify(path.join(root, 'ui/core/state/store.ts'))};
`;

async function bundle(dir: string): Promise<string> {
  const entry = path.join(dir, 'entry.ts');
  await writeFile(entry, ENTRY);
  await build({
    configFile: false,
    logLevel: 'warn',
    root: dir,
    define: {
      // Replaced in the page with the loopback server's address before any request.
      __WEXA_BUILD_SETTINGS__: JSON.stringify({ API_BASE_URL: 'http://127.0.0.1:1', WS_URL: 'ws://127.0.0.1:1/ws', WEXA_CLIENT_KEY: 'e2e-key' }),
      'process.env.NODE_ENV': JSON.stringify('production'),
    },
    build: {
      outDir: path.join(dir, 'out'),
      emptyOutDir: true,
      minify: false,
      target: 'es2022',
      lib: { entry, formats: ['es'], fileName: () => 'core.js' },
    },
  });
  return readFile(path.join(dir, 'out/core.js'), 'utf8');
}

function collect(req: IncomingMessage): Promise<Buffer> {
  return new Promise((resolve, reject) => {
    const chunks: Buffer[] = [];
    req.on('data', (c: Buffer) => chunks.push(c));
    req.on('end', () => resolve(Buffer.concat(chunks)));
    req.on('error', reject);
  });
}

export async function listen(server: Server): Promise<string> {
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  return `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
}

export function closeServer(server: Server): Promise<void> {
  server.closeAllConnections();
  return new Promise((resolve) => server.close(() => resolve()));
}

export async function openCorePage(): Promise<CorePage> {
  const dir = await mkdtemp(path.join(tmpdir(), 'wexachat-core-'));
  const script = await bundle(dir);
  const routes = new Map<string, ApiHandler>();
  const server = createServer(async (req, res) => {
    const body = await collect(req);
    const url = new URL(req.url ?? '/', 'http://x');
    if (url.pathname === '/') {
      res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
      res.end('<!doctype html><meta charset="utf-8"><title>core</title>');
      return;
    }
    if (url.pathname === '/core.js') {
      res.writeHead(200, { 'Content-Type': 'text/javascript; charset=utf-8' });
      res.end(script);
      return;
    }
    const handler = routes.get(`${req.method} ${url.pathname.replace(/^\/api\/v1/, '')}`);
    if (handler) handler(req, body, res);
    else res.writeHead(404, { 'Content-Type': 'application/json' }).end('{"detail":"Not Found"}');
  });
  const origin = await listen(server);
  let browser: Browser | undefined;
  try {
    browser = await launchChromium();
    const page = await browser.newPage();
    await page.goto(origin + '/');
    await page.addScriptTag({
      type: 'module',
      content: `import * as core from '/core.js';
core.configureBuildSettings({ API_BASE_URL: ${JSON.stringify(origin)}, WS_URL: 'ws://127.0.0.1/ws', WEXA_CLIENT_KEY: 'e2e-key' });
window.core = core;`,
    });
    await page.waitForFunction(() => 'core' in window);
    return {
      page,
      origin,
      routes,
      async close() {
        await browser?.close();
        await closeServer(server);
        await rm(dir, { recursive: true, force: true });
      },
    };
  } catch (error) {
    await browser?.close();
    await closeServer(server);
    await rm(dir, { recursive: true, force: true });
    throw error;
  }
}
