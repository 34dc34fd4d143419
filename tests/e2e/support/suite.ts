// The reference server and the Chromium most end-to-end suites share: started on the suites'
// port before a file's tests, closed after them.
import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, inject } from 'vitest';
import { startDevServer, type DevServer, type DevServerOptions } from '../../../devserver/src/server';
import { launchChromium } from './chromium';

export interface Suite {
  readonly server: DevServer;
  readonly browser: Browser;
  /** Starts a fresh server on the same port, after the test closed the old one. */
  restartServer(): Promise<DevServer>;
}

export function serverAndBrowser(options: DevServerOptions = {}): Suite {
  let server: DevServer | undefined;
  let browser: Browser | undefined;
  const start = () => startDevServer({ port: inject('apiPort'), ...options });
  beforeAll(async () => {
    server = await start();
    browser = await launchChromium();
  });
  afterAll(async () => {
    await browser?.close();
    await server?.close();
  });
  return {
    get server() {
      if (!server) throw new Error('the suite has not started yet');
      return server;
    },
    get browser() {
      if (!browser) throw new Error('the suite has not started yet');
      return browser;
    },
    async restartServer() {
      server = await start();
      return server;
    },
  };
}
