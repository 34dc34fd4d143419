// The alert settings in Chromium: the five built-in sounds, the notification switch, custom sounds
// in the browser database (checks, storing, switching, damaged entries, clean-up) and the volume.
import type { Page } from 'playwright-core';
import { describe, expect, inject, it } from 'vitest';
import { openWithRecorders, plays } from './alerts-support';
import { serverAndBrowser } from './support/suite';
import { configureDesktopBridge } from './support/desktopBridge';
import { rail, readStorage, screenshot } from './support/sessionUi';

const suite = serverAndBrowser();

/** A mono 16-bit WAV file with a soft tone of the given length. */
function wav(seconds: number, rate = 8000): Buffer {
  const samples = Math.round(seconds * rate);
  const data = Buffer.alloc(samples * 2);
  for (let i = 0; i < samples; i += 1) {
    const fade = Math.min(1, i / 200, (samples - i) / 200);
    data.writeInt16LE(Math.round(Math.sin((2 * Math.PI * 660 * i) / rate) * 8000 * fade), i * 2);
  }
  const head = Buffer.alloc(44);
  head.write('RIFF', 0);
  head.writeUInt32LE(36 + data.length, 4);
  head.write('WAVE', 8);
  head.write('fmt ', 12);
  head.writeUInt32LE(16, 16);
  head.writeUInt16LE(1, 20);
  head.writeUInt16LE(1, 22);
  head.writeUInt32LE(rate, 24);
  head.writeUInt32LE(rate * 2, 28);
  head.writeUInt16LE(2, 32);
  head.writeUInt16LE(16, 34);
  head.write('data', 36);
  head.writeUInt32LE(data.length, 40);
  return Buffer.concat([head, data]);
}

let userCount = 0;
async function newViewer() {
  const made = await suite.server.hooks.createUser({ username: `alert_settings_${++userCount}` });
  return { id: made.user.id, token: made.token, username: made.user.username };
}

async function openSettings(page: Page) {
  await rail(page).getByRole('button', { name: '设置', exact: true }).click();
  await page.getByRole('navigation', { name: '设置' }).getByRole('button', { name: '通用' }).click();
  await page.getByRole('region', { name: '提示音' }).waitFor();
}

const slotRow = (page: Page, slot: string) => page.locator(`.wc-sound-slot[data-slot="${slot}"]`);
const status = (page: Page, slot: string) => slotRow(page, slot).locator('.wc-sound-status').textContent();
const slotError = (page: Page, slot: string) => slotRow(page, slot).getByRole('alert').textContent();

async function upload(page: Page, slot: string, label: string, name: string, mimeType: string, buffer: Buffer) {
  await slotRow(page, slot).getByLabel(`${label}的声音文件`).setInputFiles({ name, mimeType, buffer });
}

async function storedSounds(page: Page) {
  return JSON.parse((await readStorage(page, 'wexachat-sounds')) ?? 'null')?.state;
}

/** Keys and stored value kinds in the "assets" store of the "wexachat-theme" database. */
function databaseEntries(page: Page): Promise<Record<string, string>> {
  return page.evaluate(
    () =>
      new Promise<Record<string, string>>((resolve, reject) => {
        const open = indexedDB.open('wexachat-theme', 1);
        open.onupgradeneeded = () => open.result.createObjectStore('assets');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result;
          const out: Record<string, string> = {};
          const cursor = db.transaction('assets').objectStore('assets').openCursor();
          cursor.onsuccess = () => {
            const at = cursor.result;
            if (!at) {
              db.close();
              resolve(out);
              return;
            }
            out[String(at.key)] = at.value instanceof Blob ? 'blob' : typeof at.value;
            at.continue();
          };
        };
      }),
  );
}

function putEntries(page: Page, entries: Record<string, string>): Promise<void> {
  return page.evaluate(
    (values) =>
      new Promise<void>((resolve, reject) => {
        const open = indexedDB.open('wexachat-theme', 1);
        open.onupgradeneeded = () => open.result.createObjectStore('assets');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result;
          const tx = db.transaction('assets', 'readwrite');
          for (const [key, value] of Object.entries(values)) tx.objectStore('assets').put(value, key);
          tx.oncomplete = () => {
            db.close();
            resolve();
          };
          tx.onerror = () => reject(tx.error);
        };
      }),
    entries,
  );
}

describe('alert settings', () => {
  it('serves the five built-in sounds as playable audio', async () => {
    const { page, context } = await openWithRecorders(suite.browser, inject('uiUrl'), await newViewer());
    try {
      const durations = await page.evaluate(() =>
        Promise.all(
          ['消息提示', '@提示', '进入服务器', '离开服务器', '开始提示音'].map(
            (name) =>
              new Promise<number>((resolve) => {
                const audio = new Audio(`/sounds/${encodeURIComponent(name)}.mp3`);
                audio.onloadedmetadata = () => resolve(audio.duration);
                audio.onerror = () => resolve(-1);
              }),
          ),
        ),
      );
      for (const seconds of durations) {
        expect(seconds).toBeGreaterThan(0.3);
        expect(seconds).toBeLessThan(2);
      }
    } finally {
      await context.close();
    }
  });

  it('turns desktop notifications on only when the desktop grants them', async () => {
    const { page, context } = await openWithRecorders(suite.browser, inject('uiUrl'), await newViewer());
    try {
      await openSettings(page);
      const section = page.getByRole('region', { name: '消息提醒' });
      const toggle = section.getByRole('switch', { name: '系统通知' });
      await toggle.click();
      await expect.poll(() => section.textContent()).toContain('通知权限被 macOS 关闭了，请在「系统设置 › 通知」中允许 WexaChat。');
      expect(await toggle.getAttribute('aria-checked')).toBe('false');

      await configureDesktopBridge(page, { notificationsGranted: true });
      await toggle.click();
      await expect.poll(() => toggle.getAttribute('aria-checked')).toBe('true');
      expect(await section.textContent()).toContain('收到新消息时在屏幕角落弹出提醒。');
      expect(JSON.parse((await readStorage(page, 'wexachat-extension-state'))!).state.browserNotificationMode).toBe('on');
      await toggle.click();
      await expect.poll(() => toggle.getAttribute('aria-checked')).toBe('false');
    } finally {
      await context.close();
    }
  });

  it('uploads, checks, previews and switches custom sounds kept on the device', async () => {
    const { page, context } = await openWithRecorders(suite.browser, inject('uiUrl'), await newViewer());
    try {
      await openSettings(page);
      expect(await status(page, 'message')).toBe('默认声音');

      await upload(page, 'message', '新消息', ' 叮咚\u200B.wav', 'audio/wav', wav(0.6));
      await expect.poll(() => status(page, 'message')).toBe('叮咚.wav · 0.6 秒');
      const custom = (await storedSounds(page)).slots.message;
      expect(custom).toMatchObject({ mode: 'custom', custom: { name: '叮咚.wav', duration: 0.6 } });
      expect(custom.custom.id).toMatch(/^snd:[a-z0-9]+-[a-z0-9]{6}$/);
      expect(await databaseEntries(page)).toEqual({ [custom.custom.id]: 'blob' });

      const before = (await plays(page)).length;
      await slotRow(page, 'message').getByRole('button', { name: '试听' }).click();
      await expect.poll(async () => (await plays(page)).slice(before)).toEqual(['blob']);

      // Refusals, each under its own row; nothing changes.
      await upload(page, 'join', '成员进入', 'long.wav', 'audio/wav', wav(10.2));
      await expect.poll(() => slotError(page, 'join')).toBe('这段声音有 10.2 秒，提示音最长 10 秒，剪短一点再传。');
      await upload(page, 'leave', '成员离开', 'cover.png', 'image/png', Buffer.from('not a picture either'));
      await expect.poll(() => slotError(page, 'leave')).toBe('这不是音频文件，请选 mp3、ogg、wav 这类声音文件。');
      await upload(page, 'leave', '成员离开', 'noise.wav', '', Buffer.from('RIFF garbage that decodes to nothing'));
      await expect
        .poll(() => slotError(page, 'leave'), { timeout: 20_000 })
        .toBe('这个文件放不出来，可能不是音频或者格式不支持。换成 mp3、ogg、wav 试试。');
      // Just over ten seconds still counts as ten.
      await upload(page, 'leave', '成员离开', 'ten.wav', 'audio/wav', wav(10.05));
      await expect.poll(() => status(page, 'leave')).toMatch(/^ten\.wav · 10\.\d 秒$/);
      expect(Object.keys(await databaseEntries(page))).toHaveLength(2);
      await screenshot(page, 'alert-settings-custom');

      // Off keeps the audio and disables the preview; default deletes it.
      await slotRow(page, 'message').getByRole('radio', { name: '关闭' }).click();
      await expect.poll(() => status(page, 'message')).toBe('已关闭');
      const preview = slotRow(page, 'message').getByRole('button', { name: '试听' });
      expect(await preview.isDisabled()).toBe(true);
      expect(await preview.getAttribute('title')).toBe('这一种已经关掉了');
      await slotRow(page, 'message').getByRole('radio', { name: '自定义' }).click();
      await expect.poll(() => status(page, 'message')).toBe('叮咚.wav · 0.6 秒');
      await slotRow(page, 'message').getByRole('radio', { name: '默认' }).click();
      await expect.poll(() => status(page, 'message')).toBe('默认声音');
      await expect.poll(async () => Object.keys(await databaseEntries(page))).toHaveLength(1);
      expect((await storedSounds(page)).slots.message).toEqual({ mode: 'default', custom: null });
    } finally {
      await context.close();
    }
  });

  it('plays the default for damaged stored audio, cleans up orphans, and keeps volume and switch', async () => {
    const now = Date.now();
    const damaged = `snd:${(now - 3_600_000).toString(36)}-aaaaaa`;
    const orphan = `snd:${(now - 3_600_000).toString(36)}-bbbbbb`;
    const stored = {
      state: {
        volume: 'loud',
        slots: {
          mention: { mode: 'custom', custom: { id: damaged, name: '旧的.mp3', duration: 2, bytes: 10 } },
          join: { mode: 'custom', custom: { id: '../../etc', name: 'x' } },
          start: 'nonsense',
        },
      },
      version: 1,
    };
    const viewer = await newViewer();
    const first = await openWithRecorders(suite.browser, inject('uiUrl'), viewer, {}, { 'wexachat-sounds': JSON.stringify(stored) });
    // The damaged entry and an orphan go in while the page is open; the next load meets them.
    await putEntries(first.page, { [damaged]: 'not audio', [orphan]: 'left behind', 'wallpaper:1': 'theme picture' });
    await first.page.reload();
    const { page, context } = first;
    try {
      await expect.poll(() => plays(page), { timeout: 15_000 }).toContain('/sounds/开始提示音.mp3');
      // The first sound of the load started the clean-up: the orphan is gone, the rest stays.
      await expect.poll(async () => Object.keys(await databaseEntries(page)).sort()).toEqual([damaged, 'wallpaper:1'].sort());

      await openSettings(page);
      await expect.poll(() => status(page, 'mention')).toBe('音频找不到了，现在放的是默认声音');
      expect(await status(page, 'join')).toBe('默认声音');
      const before = (await plays(page)).length;
      await slotRow(page, 'mention').getByRole('button', { name: '试听' }).click();
      await expect.poll(async () => (await plays(page)).slice(before)).toEqual(['/sounds/@提示.mp3']);

      // The volume (72 after the damaged value) moves with the keyboard and is heard on release.
      const volume = page.getByRole('slider', { name: '音量' });
      expect(await volume.inputValue()).toBe('72');
      await volume.focus();
      await page.keyboard.press('ArrowLeft');
      await expect.poll(async () => (await storedSounds(page))?.volume).toBe(71);
      await expect.poll(async () => (await plays(page)).slice(before)).toEqual(['/sounds/@提示.mp3', '/sounds/消息提示.mp3']);

      // Sounds off: alerts are silent, the preview still plays.
      await page.getByRole('switch', { name: '播放提示音' }).click();
      expect(JSON.parse((await readStorage(page, 'wexachat-extension-state'))!).state.soundNotificationMode).toBe('off');
      await slotRow(page, 'leave').getByRole('button', { name: '试听' }).click();
      await expect.poll(async () => (await plays(page)).at(-1)).toBe('/sounds/离开服务器.mp3');
    } finally {
      await context.close();
    }
  });
});
