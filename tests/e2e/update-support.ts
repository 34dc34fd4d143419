// Helpers of the update and download suites: a folder of releases for the reference server, and a stand-in for the shell's bridge object that the test drives by hand.
import { createHash, randomBytes } from 'node:crypto';
import { mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import type { Page } from 'playwright-core';

export interface PublishedPackage {
  fileName: string;
  size: number;
  sha256: string;
}

/** A scratch folder of release manifests and package files. */
export class ReleaseFolder {
  readonly dir = mkdtempSync(path.join(os.tmpdir(), 'wexachat-releases-'));

  /** Empties the folder; the server keeps reading the same path. */
  clear(): void {
    for (const name of readdirSync(this.dir)) rmSync(path.join(this.dir, name), { force: true });
  }

  /** Publishes a Windows release with one package of random bytes. */
  publish(version: string, fields: Record<string, unknown> = {}, size = 1_500_000): PublishedPackage {
    const fileName = `WexaChat-${version}-x64.tar.gz`;
    const body = randomBytes(size);
    writeFileSync(path.join(this.dir, fileName), body);
    writeFileSync(
      path.join(this.dir, `release-${version}.json`),
      JSON.stringify({
        version,
        build: Number(version.replace(/\D/g, '')),
        platform: 'windows',
        channel: 'stable',
        changelog: `本次更新：\n- 修复了 **${version}** 之前的问题\n- 更快的启动`,
        published_at: '2025-06-01T08:00:00Z',
        artifacts: [{ file: fileName, arch: 'x64' }],
        ...fields,
      }),
    );
    return { fileName, size, sha256: createHash('sha256').update(body).digest('hex') };
  }

  remove(): void {
    rmSync(this.dir, { recursive: true, force: true });
  }
}

export interface BridgeCall {
  name: string;
  args: Record<string, unknown>;
}

export interface BridgeOptions {
  /** Answer of desktop_update_install. */
  installAnswer?: string;
  /** Local-storage entries written before the interface starts. */
  storage?: Record<string, string>;
}

/**
 * Installs the bridge double before any page script. Downloads stay pending until the test
 * settles them through `window.__bridgeDouble`; every call is recorded there.
 */
export async function installBridgeDouble(page: Page, options: BridgeOptions = {}): Promise<void> {
  await page.addInitScript((opts: BridgeOptions) => {
    for (const [key, value] of Object.entries(opts.storage ?? {})) {
      if (!sessionStorage.getItem(`seeded:${key}`)) {
        localStorage.setItem(key, value);
        sessionStorage.setItem(`seeded:${key}`, '1');
      }
    }
    const listeners = new Map<string, Set<(payload: unknown) => void>>();
    const calls: Array<{ name: string; args: Record<string, unknown> }> = [];
    const pending = new Map<string, { resolve: (v: unknown) => void; reject: (e: unknown) => void }>();
    const wait = (name: string) =>
      new Promise((resolve, reject) => {
        pending.set(name, { resolve, reject });
      });
    const answers: Record<string, (args: Record<string, unknown>) => unknown> = {
      desktop_update_download: () => wait('desktop_update_download'),
      desktop_update_cancel: () => {
        pending.get('desktop_update_download')?.reject('已取消下载');
        pending.delete('desktop_update_download');
        return null;
      },
      desktop_update_install: () => opts.installAnswer ?? 'manual',
      desktop_update_check: () => ({
        current_version: '2.0.3',
        latest_version: '2.0.3',
        available: false,
        installer_url: null,
        message: '已是最新版本',
      }),
      desktop_download_file: () => wait('desktop_download_file'),
      get_desktop_autostart_enabled: () => false,
      set_desktop_autostart_enabled: () => false,
    };
    const double = {
      calls,
      emit(event: string, payload: unknown) {
        for (const callback of listeners.get(event) ?? []) callback(payload);
      },
      settle(name: string, value: unknown, failed = false) {
        const entry = pending.get(name);
        pending.delete(name);
        if (failed) entry?.reject(value);
        else entry?.resolve(value);
        return entry !== undefined;
      },
    };
    const op = () => Promise.resolve(null);
    Object.defineProperty(window, '__bridgeDouble', { value: double });
    Object.defineProperty(window, '__WEXACHAT__', {
      value: Object.freeze({
        invoke(name: string, args: Record<string, unknown> = {}) {
          calls.push({ name, args });
          try {
            return Promise.resolve(answers[name] ? answers[name](args) : null);
          } catch (error) {
            return Promise.reject(error);
          }
        },
        listen(event: string, callback: (payload: unknown) => void) {
          if (!listeners.has(event)) listeners.set(event, new Set());
          listeners.get(event)!.add(callback);
          return () => listeners.get(event)?.delete(callback);
        },
        window: {
          startDragging: op,
          minimize: op,
          toggleMaximize: op,
          close: op,
          isFocused: () => Promise.resolve(true),
          requestUserAttention: op,
          onFocusChanged: () => () => {},
        },
        notification: {
          isPermissionGranted: () => Promise.resolve(false),
          requestPermission: () => Promise.resolve('denied'),
          send: op,
        },
      }),
    });
  }, options);
}

export function bridgeCalls(page: Page, name: string): Promise<BridgeCall[]> {
  return page.evaluate(
    (wanted) =>
      (window as unknown as { __bridgeDouble: { calls: BridgeCall[] } }).__bridgeDouble.calls.filter(
        (call) => call.name === wanted,
      ),
    name,
  );
}

export function emitShellEvent(page: Page, event: string, payload: unknown): Promise<void> {
  return page.evaluate(
    ([name, data]) => (window as unknown as { __bridgeDouble: { emit(n: string, p: unknown): void } }).__bridgeDouble.emit(name as string, data),
    [event, payload] as const,
  );
}

export function settleCommand(page: Page, name: string, value: unknown, failed = false): Promise<boolean> {
  return page.evaluate(
    ([command, answer, fail]) =>
      (
        window as unknown as { __bridgeDouble: { settle(n: string, v: unknown, f: boolean): boolean } }
      ).__bridgeDouble.settle(command as string, answer, fail as boolean),
    [name, value, failed] as const,
  );
}

/**
 * Lets the start-up update check run now instead of 8 s after start (the page's clock must be
 * installed), and waits for its answer. On a busy machine the interface may still be mounting,
 * so time is moved on until the check went out.
 */
export async function runStartupCheck(page: Page): Promise<void> {
  let answered = false;
  const answer = page
    .waitForResponse((response) => response.url().includes('/api/v1/releases/latest'), { timeout: 60_000 })
    .then(() => (answered = true));
  await page.locator('main[data-layout="desktop"]').waitFor();
  for (let attempt = 0; attempt < 20 && !answered; attempt += 1) {
    await page.clock.fastForward(8_000);
    await Promise.race([answer, page.waitForTimeout(1_000)]);
  }
  await answer;
}
