// Saving a shared file from its card in the real shell under Xvfb: the file arrives from a slow
// loopback server into the Downloads folder of the shell's home, and the saved notice shows it in
// the file manager. The reference server has no direct file addresses, so a front on the API
// port answers the address request and passes everything else through.
import { randomBytes } from 'node:crypto';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { TestClient } from '../../devserver/test/client';
import { startDevServer, type DevServer } from '../../devserver/src/server';
import { startShell, type ShellHandle } from './support/shell';
import { clickButton, waitInShell } from './support/shellPage';
import {
  standInPrograms,
  startApiFront,
  startSlowFileServer,
  type ApiFront,
  type SlowFileServer,
  type StandInPrograms,
} from './support/shellFakes';

const EMBEDDED_API_PORT = 8787;
const FILE_ID = 77;
const REPORT = randomBytes(3 * 1024 * 1024);

let work: string;
let programs: StandInPrograms;
let files: SlowFileServer;
let server: DevServer;
let front: ApiFront;
let shell: ShellHandle;
let groupId: number;

/** A group of one member holding one file message, as the group file store would post it. */
async function groupWithReport(token: string, senderId: number): Promise<number> {
  const group = await new TestClient(server, token).post('/conversations/groups', { title: '资料群', member_ids: [] });
  expect(group.status).toBe(200);
  const file = { id: FILE_ID, name: 'report.pdf', size: REPORT.length, permanent: true };
  server.db
    .prepare("INSERT INTO messages (conversation_id, sender_id, type, content, metadata, created_at) VALUES (?, ?, 'text', ?, ?, ?)")
    .run(group.body.id, senderId, `[文件] ${file.name}`, JSON.stringify({ file }), new Date().toISOString());
  return group.body.id as number;
}

async function signIn(username: string, password: string): Promise<void> {
  await waitInShell(shell, `document.querySelector('.wc-auth-form')`, 60_000);
  await shell.evaluate(`
    const byLabel = (text) => [...document.querySelectorAll('label')].find((l) => l.textContent.trim() === text).control;
    const type = (input, value) => {
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, value);
      input.dispatchEvent(new Event('input', { bubbles: true }));
    };
    type(byLabel('用户名'), ${JSON.stringify(username)});
    type(byLabel('密码'), ${JSON.stringify(password)});
    document.querySelector('.wc-auth-submit').click();
  `);
  await waitInShell(shell, `document.querySelector('nav[aria-label="主导航"]')`);
}

const toastWith = (message: string) =>
  `[...document.querySelectorAll('.wx-toast')].find((t) => t.querySelector('.wx-toast__message')?.textContent.includes(${JSON.stringify(message)}))`;

/** Clicks the card and waits for the saved notice; answers the progress lines seen on the way. */
async function downloadReport(savedName: string): Promise<string[]> {
  await shell.evaluate(`
    window.__seenProgress = [];
    const note = () => {
      for (const line of document.querySelectorAll('.wx-toast__subtitle')) {
        const text = line.textContent;
        if (/^\\d+% · /.test(text) && !window.__seenProgress.includes(text)) window.__seenProgress.push(text);
      }
    };
    window.__progressWatch?.disconnect();
    window.__progressWatch = new MutationObserver(note);
    window.__progressWatch.observe(document.body, { subtree: true, childList: true, characterData: true });
    document.querySelector('[title="下载 report.pdf"]').click();
  `);
  await waitInShell(shell, toastWith(`已保存「${savedName}」`), 60_000);
  return shell.evaluate<string[]>('return window.__seenProgress');
}

beforeAll(async () => {
  work = mkdtempSync(path.join(tmpdir(), 'wexachat-shell-download-'));
  programs = standInPrograms(work);
  files = await startSlowFileServer({ 'report.pdf': REPORT });
  server = await startDevServer({ port: 0 });
  const linkPath = new RegExp(`^/api/v1/conversations/\\d+/files/${FILE_ID}/link$`);
  front = await startApiFront(EMBEDDED_API_PORT, server.port, (_req, url) =>
    linkPath.test(url.pathname) ? { status: 200, body: { url: `${files.url}/report.pdf?sig=1` } } : null,
  );
  const { user, token } = await server.hooks.createUser({ username: 'saver', password: 'saverpass1', nickname: '存文件的人' });
  groupId = await groupWithReport(token, user.id);
  shell = await startShell({ env: { PATH: `${programs.bin}:${process.env.PATH}` } });
  await signIn('saver', 'saverpass1');
});

afterAll(async () => {
  await shell?.close();
  await front?.close();
  await server?.close();
  await files?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

describe('file download in the desktop shell', () => {
  it('saves into Downloads with progress under a unique name, and shows the file in the file manager', async () => {
    const downloads = path.join(shell.dirs.root, 'home', 'Downloads');
    const row = `document.querySelector('.wc-conv-row[data-conversation-id="${groupId}"]')`;
    await waitInShell(shell, row);
    await shell.evaluate(`${row}.click()`);
    await waitInShell(shell, `document.querySelector('[title="下载 report.pdf"]')`);

    const firstProgress = await downloadReport('report.pdf');
    const percents = firstProgress.map((line) => Number(line.split('%')[0]));
    expect(percents.some((percent) => percent > 0 && percent < 100)).toBe(true);
    expect(percents).toEqual([...percents].sort((a, b) => a - b));
    expect(firstProgress.every((line) => line.endsWith(' / 3.0 MB'))).toBe(true);
    expect(readFileSync(path.join(downloads, 'report.pdf')).equals(REPORT)).toBe(true);

    // The same file again does not overwrite the first copy.
    await downloadReport('report (1).pdf');
    expect(readFileSync(path.join(downloads, 'report (1).pdf')).equals(REPORT)).toBe(true);
    expect(readFileSync(path.join(downloads, 'report.pdf')).equals(REPORT)).toBe(true);
    expect(existsSync(path.join(downloads, 'report (1).pdf.wcdownload'))).toBe(false);
    expect(files.requests).toEqual(['report.pdf', 'report.pdf']);

    await clickButton(shell, toastWith('已保存「report (1).pdf」'), '在文件夹中显示');
    const deadline = Date.now() + 15_000;
    while (programs.calls().length === 0 && Date.now() < deadline) await new Promise((r) => setTimeout(r, 100));
    expect(programs.calls()).toEqual([
      {
        program: 'gdbus',
        args: expect.arrayContaining(['org.freedesktop.FileManager1.ShowItems', `['file://${downloads}/report%20%281%29.pdf']`]),
      },
    ]);
  });
});
