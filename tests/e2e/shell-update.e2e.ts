// The update flow in the real shell under Xvfb: the reference server announces releases from a
// release folder, the shell downloads a real app package from a slow loopback server, verifies it,
// and on this machine (no app bundle) answers the manual install by showing the new app.
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startDevServer, type DevServer } from '../../devserver/src/server';
import { startShell, type ShellHandle } from './support/shell';
import {
  appPackage,
  sha256,
  standInPrograms,
  startSlowFileServer,
  type AppPackage,
  type SlowFileServer,
  type StandInPrograms,
} from './support/shellFakes';
import { clickButton, waitInShell } from './support/shellPage';

const EMBEDDED_API_PORT = 8787;
const PACKAGE_NAME = 'WexaChat-2.0.4-macos-app.tar.gz';
const MANUAL_TOAST = '已在访达中打开新版本：把 WexaChat 拖进「应用程序」替换旧版本，然后重新打开。';
const SHEET = `document.querySelector('.wc-update-sheet')`;
const FIRST_CHECK_WAIT_MS = 60_000;

let work: string;
let releasesDir: string;
let updateTmp: string;
let programs: StandInPrograms;
let pkg: AppPackage;
let files: SlowFileServer;
let server: DevServer;
let shell: ShellHandle;

/** Writes a manifest whose package lives on the slow file server. */
function publish(version: string, fields: Record<string, unknown> = {}): void {
  writeFileSync(
    path.join(releasesDir, `release-${version}.json`),
    JSON.stringify({
      version,
      platform: 'windows',
      channel: 'stable',
      changelog: `本次更新：\n- 修复了 ${version} 之前的问题`,
      published_at: '2025-06-01T08:00:00Z',
      artifacts: [{ url: `${files.url}/${PACKAGE_NAME}`, file_name: PACKAGE_NAME, size: pkg.size, sha256: pkg.sha256, arch: 'x64' }],
      ...fields,
    }),
  );
}

/** Restarts the shell and waits for its start-up check (8 s after start) to be answered. */
async function restartAndAwaitCheck(): Promise<void> {
  await shell.restart();
  await waitInShell(shell, `document.querySelector('.wc-update-pill') || ${SHEET}`, FIRST_CHECK_WAIT_MS);
}

const sheetState = () =>
  shell.evaluate<{ role: string; phase: string; title: string; text: string; buttons: string[] } | null>(`
    const sheet = ${SHEET};
    if (!sheet) return null;
    return {
      role: sheet.getAttribute('role'),
      phase: sheet.dataset.phase,
      title: sheet.querySelector('h2').textContent,
      text: sheet.innerText,
      buttons: [...sheet.querySelectorAll('button')].map((b) => b.textContent.trim()),
    };
  `);

/** Escape, then a press and click on the backdrop outside the sheet. */
const tryToDismiss = () =>
  shell.evaluate(`
    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    const backdrop = document.querySelector('.wc-update-backdrop');
    backdrop?.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
    backdrop?.dispatchEvent(new MouseEvent('click', { bubbles: true }));
  `);

beforeAll(async () => {
  work = mkdtempSync(path.join(tmpdir(), 'wexachat-shell-update-'));
  releasesDir = path.join(work, 'releases');
  updateTmp = path.join(work, 'tmp');
  mkdirSync(releasesDir);
  mkdirSync(updateTmp, { mode: 0o700 });
  programs = standInPrograms(work);
  // Random bytes do not compress: a package of about 4 MiB arrives in many chunks.
  pkg = appPackage(work, 4 * 1024 * 1024);
  files = await startSlowFileServer({ [PACKAGE_NAME]: pkg.body });
  server = await startDevServer({ port: EMBEDDED_API_PORT, releasesDir });
  publish('2.0.4');
  shell = await startShell({ env: { PATH: `${programs.bin}:${process.env.PATH}`, TMPDIR: updateTmp } });
});

afterAll(async () => {
  await shell?.close();
  await server?.close();
  await files?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

describe('update flow in the desktop shell', () => {
  it('announces a newer release, downloads and verifies it with moving progress, and answers the manual install', async () => {
    await waitInShell(shell, SHEET, FIRST_CHECK_WAIT_MS);
    const offer = await sheetState();
    expect(offer).toMatchObject({ role: 'dialog', phase: 'available', title: 'WexaChat 2.0.4' });
    expect(offer!.text).toContain('发现新版本');
    expect(offer!.text).toContain('当前 v2.0.3');
    expect(offer!.buttons).toEqual(['跳过此版本', '稍后', '下载并安装']);

    // Every percent the bar shows is written down as it changes.
    await shell.evaluate(`
      window.__seenPercents = [];
      const note = () => {
        const value = document.querySelector('.wc-update-sheet [role="progressbar"]')?.getAttribute('aria-valuenow');
        if (value != null && window.__seenPercents.at(-1) !== value) window.__seenPercents.push(value);
      };
      new MutationObserver(note).observe(document.body, { subtree: true, childList: true, attributes: true });
    `);
    await clickButton(shell, SHEET, '下载并安装');
    await waitInShell(shell, `${SHEET}?.dataset.phase === 'ready'`, 60_000);

    const seen = (await shell.evaluate<string[]>('return window.__seenPercents')).map(Number);
    expect(seen.some((percent) => percent > 0 && percent < 100)).toBe(true);
    expect(seen).toEqual([...seen].sort((a, b) => a - b));
    expect(files.requests).toEqual([PACKAGE_NAME]);

    const saved = path.join(updateTmp, 'WexaChatUpdate', PACKAGE_NAME);
    expect(sha256(readFileSync(saved))).toBe(pkg.sha256);
    const ready = await sheetState();
    expect(ready!.text).toContain('安装包已下载并校验。');
    expect(ready!.buttons).toEqual(['稍后安装', '安装并重启']);

    await clickButton(shell, SHEET, '安装并重启');
    await waitInShell(shell, `[...document.querySelectorAll('.wx-toast__message')].some((m) => m.textContent.includes(${JSON.stringify(MANUAL_TOAST)}))`);
    await waitInShell(shell, `!${SHEET}`);
    expect(await shell.evaluate("return localStorage.getItem('wexachat-desktop-updating-to')")).toBeNull();
    expect(await shell.evaluate(`return document.querySelector('.wc-update-pill')?.textContent`)).toBe('重启以更新');
    // The unpacked app is shown in the file manager; nothing else is opened.
    const app = path.join(updateTmp, 'WexaChatUpdate', 'WexaChat-2.0.4-macos-app', 'WexaChat.app');
    expect(programs.calls()).toEqual([
      {
        program: 'gdbus',
        args: expect.arrayContaining(['org.freedesktop.FileManager1.ShowItems', `['file://${app}']`]),
      },
    ]);
  });

  it('stays quiet about a skipped version on the automatic check', async () => {
    await restartAndAwaitCheck();
    await waitInShell(shell, SHEET, FIRST_CHECK_WAIT_MS);
    // A sheet that is not forced goes away on the same attempts the forced one withstands.
    await tryToDismiss();
    await waitInShell(shell, `!${SHEET}`);
    await shell.evaluate(`document.querySelector('.wc-update-pill').click()`);
    await waitInShell(shell, SHEET);
    await clickButton(shell, SHEET, '跳过此版本');
    await waitInShell(shell, `!${SHEET}`);
    expect(JSON.parse(await shell.evaluate<string>("return localStorage.getItem('wexachat-desktop-update')"))).toMatchObject({
      skippedVersion: '2.0.4',
    });

    await restartAndAwaitCheck();
    expect(await shell.evaluate(`return document.querySelector('.wc-update-pill')?.textContent`)).toBe('新版本 v2.0.4');
    expect(await sheetState()).toBeNull();
  });

  it('keeps a forced release on screen', async () => {
    publish('2.0.5', { min_supported_version: '2.0.5' });
    await restartAndAwaitCheck();
    await waitInShell(shell, SHEET);
    const forced = await sheetState();
    expect(forced).toMatchObject({ role: 'alertdialog', phase: 'available', title: 'WexaChat 2.0.5' });
    expect(forced!.text).toContain('需要更新');
    expect(forced!.text).toContain('当前版本已停止支持，请更新后继续使用');
    expect(forced!.buttons).toEqual(['下载并安装']);

    await tryToDismiss();
    // Give React a few frames to act on the attempts before looking again.
    await shell.evaluate('await new Promise((r) => setTimeout(r, 300))');
    expect(await sheetState()).toMatchObject({ role: 'alertdialog', phase: 'available' });
  });
});
