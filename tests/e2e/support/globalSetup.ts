// Builds the interface once for the end-to-end run, pointed at a reference-server port chosen
// here, and serves it from a static server on 127.0.0.1. Each suite starts its own fresh
// reference server on that port (suites run one at a time).
import { createServer, type Server } from 'node:http';
import { readFile, rm } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import type { TestProject } from 'vitest/node';
import { build } from 'vite';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
// One folder per run: several runs on the same checkout must not serve each other's bundle
// (each is built for its own server port).
const outDir = path.join(root, `build/ui-e2e-${process.pid}`);

declare module 'vitest' {
  export interface ProvidedContext {
    uiUrl: string;
    apiPort: number;
  }
}

export async function freePort(): Promise<number> {
  const srv = createServer();
  await new Promise<void>((resolve) => srv.listen(0, '127.0.0.1', resolve));
  const port = (srv.address() as { port: number }).port;
  await new Promise((resolve) => srv.close(resolve));
  return port;
}

const TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.wav': 'audio/wav',
  '.mp3': 'audio/mpeg',
  '.json': 'application/json',
};

let server: Server | undefined;

export default async function setup(project: TestProject) {
  const apiPort = await freePort();
  process.env.API_BASE_URL = `http://127.0.0.1:${apiPort}`;
  process.env.WS_URL = `ws://127.0.0.1:${apiPort}/ws`;
  process.env.WEXA_UI_OUT = outDir;
  await build({ configFile: path.join(root, 'vite.config.ts'), logLevel: 'warn' });

  server = createServer(async (req, res) => {
    const url = new URL(req.url ?? '/', 'http://x');
    const rel = url.pathname === '/' ? '/index.desktop.html' : decodeURIComponent(url.pathname);
    const file = path.join(outDir, path.normalize(rel));
    if (!file.startsWith(outDir + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream' });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise<void>((resolve) => server!.listen(0, '127.0.0.1', resolve));
  const uiPort = (server.address() as { port: number }).port;
  project.provide('uiUrl', `http://127.0.0.1:${uiPort}/index.desktop.html`);
  project.provide('apiPort', apiPort);

  return async () => {
    await new Promise((resolve) => server?.close(resolve));
    await rm(outDir, { recursive: true, force: true });
  };
}
