import { describe, expect, it } from 'vitest';
import { UndecodableAudioError } from './audioDuration';
import { SoundEditor } from './customSounds';
import { askPermission, permissionDescription, type NotificationService, type PermissionState } from './notificationPermission';
import { SOUND_TEXTS, checkSoundDuration, checkSoundFile, formatSoundSize } from './soundFileChecks';
import { defaultSoundSettings, type SoundSettings } from './soundSettings';
import { SoundSettingsStore } from './soundSettingsStore';
import { MemoryAssetStore } from './testFakes';

const MB = 1024 * 1024;

describe('checks of a chosen file', () => {
  it.each([
    [{ type: 'audio/mpeg', size: 5000 }, null],
    [{ type: '', size: 5000 }, null],
    [{ type: 'video/webm', size: 5000 }, null],
    [{ type: 'application/ogg', size: 5000 }, null],
    [{ type: 'image/png', size: 5000 }, SOUND_TEXTS.notAudio],
    [{ type: 'video/quicktime', size: 5000 }, SOUND_TEXTS.notAudio],
    [{ type: 'image/png', size: 0 }, SOUND_TEXTS.notAudio],
    [{ type: 'audio/wav', size: 0 }, SOUND_TEXTS.empty],
    [{ type: 'audio/wav', size: MB }, null],
    [{ type: 'audio/wav', size: MB + 1 }, '文件太大了（1 MB），提示音要在 1 MB 以内。'],
    [{ type: 'audio/wav', size: 2.26 * MB }, '文件太大了（2.3 MB），提示音要在 1 MB 以内。'],
  ])('%j → %s', (file, expected) => {
    expect(checkSoundFile(file)).toBe(expected);
  });

  it.each([
    [900, '1 KB'],
    [200, '1 KB'],
    [512_000, '500 KB'],
    [MB, '1 MB'],
    [1.55 * MB, '1.6 MB'],
  ])('size %d is written %s', (bytes, text) => {
    expect(formatSoundSize(bytes)).toBe(text);
  });

  it.each([
    [10.05, null],
    [10.1, null],
    [0.2, null],
    [10.2, '这段声音有 10.2 秒，提示音最长 10 秒，剪短一点再传。'],
    [95.04, '这段声音有 95.0 秒，提示音最长 10 秒，剪短一点再传。'],
    [0, SOUND_TEXTS.noDuration],
    [Number.NaN, SOUND_TEXTS.noDuration],
    [Infinity, SOUND_TEXTS.noDuration],
  ])('duration %s → %s', (seconds, expected) => {
    expect(checkSoundDuration(seconds)).toBe(expected);
  });
});

function editorSetup(options: { duration?: number | Error; saves?: boolean } = {}) {
  const assets = new MemoryAssetStore();
  let saves = options.saves ?? true;
  const store = new SoundSettingsStore(defaultSoundSettings, () => saves);
  const stopped: string[] = [];
  const forgotten: string[] = [];
  let next = 0;
  const editor = new SoundEditor({
    settings: store,
    assets,
    player: { stopSlot: (slot) => stopped.push(slot), forgetCustom: (id) => forgotten.push(id) },
    readDuration: async () => {
      if (options.duration instanceof Error) throw options.duration;
      return options.duration ?? 1.25;
    },
    newId: () => `snd:lq2x3k-aaaaa${next++}`,
  });
  return { editor, assets, store, stopped, forgotten, failSaves: (fail: boolean) => (saves = !fail) };
}

const file = (name = '叮.mp3', type = 'audio/mpeg', size = 3000) => new File([new Uint8Array(size)], name, { type });
const slot = (store: SoundSettingsStore) => store.get().slots.message;

describe('uploading a custom sound', () => {
  it('stores the audio and makes it the slot’s sound', async () => {
    const { editor, assets, store, stopped } = editorSetup();
    expect(await editor.upload('message', file(' 叮\u200B.mp3 '))).toEqual({ error: null });
    expect(slot(store)).toEqual({ mode: 'custom', custom: { id: 'snd:lq2x3k-aaaaa0', name: '叮.mp3', duration: 1.25, bytes: 3000 } });
    expect(assets.entries.has('snd:lq2x3k-aaaaa0')).toBe(true);
    expect(stopped).toEqual(['message']);
  });

  it('replacing deletes the previous audio of the slot', async () => {
    const { editor, assets, forgotten } = editorSetup();
    await editor.upload('message', file());
    await editor.upload('message', file());
    expect([...assets.entries.keys()]).toEqual(['snd:lq2x3k-aaaaa1']);
    expect(forgotten).toEqual(['snd:lq2x3k-aaaaa0']);
  });

  it.each([
    ['a picture', { file: file('a.png', 'image/png') }, SOUND_TEXTS.notAudio],
    ['an undecodable file', { duration: new UndecodableAudioError() }, SOUND_TEXTS.undecodable],
    ['an unknown length', { duration: 0 }, SOUND_TEXTS.noDuration],
    ['10.2 seconds', { duration: 10.2 }, '这段声音有 10.2 秒，提示音最长 10 秒，剪短一点再传。'],
    ['an unexpected failure', { duration: new Error('boom') }, SOUND_TEXTS.uploadFailed],
  ])('refuses %s and leaves the settings alone', async (_name, options, error) => {
    const { editor, assets, store } = editorSetup(options as { duration?: number | Error });
    expect(await editor.upload('message', (options as { file?: File }).file ?? file())).toEqual({ error });
    expect(slot(store)).toEqual({ mode: 'default', custom: null });
    expect(assets.entries.size).toBe(0);
  });

  it.each([
    ['a refused write', (assets: MemoryAssetStore) => (assets.failPut = true)],
    ['a write that keeps nothing', (assets: MemoryAssetStore) => (assets.dropWrites = true)],
  ])('reports %s as not stored', async (_name, breakIt) => {
    const { editor, assets, store } = editorSetup();
    breakIt(assets);
    expect(await editor.upload('message', file())).toEqual({ error: SOUND_TEXTS.notStored });
    expect(slot(store).mode).toBe('default');
  });

  it('keeps the new sound for now but warns when the settings cannot be saved, without deleting the old audio', async () => {
    const { editor, assets, store, failSaves } = editorSetup();
    await editor.upload('message', file());
    failSaves(true);
    expect(await editor.upload('message', file())).toEqual({ error: SOUND_TEXTS.settingsNotSaved });
    expect(slot(store).custom?.id).toBe('snd:lq2x3k-aaaaa1');
    expect(assets.entries.size).toBe(2);
  });
});

describe('switching a slot', () => {
  async function withCustom() {
    const setup = editorSetup();
    await setup.editor.upload('message', file());
    return setup;
  }

  it('off keeps the audio and custom brings it back', async () => {
    const { editor, store, assets } = await withCustom();
    await editor.setMode('message', 'off');
    expect(slot(store)).toMatchObject({ mode: 'off', custom: { id: 'snd:lq2x3k-aaaaa0' } });
    await editor.setMode('message', 'custom');
    expect(slot(store)).toMatchObject({ mode: 'custom', custom: { id: 'snd:lq2x3k-aaaaa0' } });
    expect(assets.entries.size).toBe(1);
  });

  it('default deletes the audio', async () => {
    const { editor, store, assets, forgotten } = await withCustom();
    await editor.setMode('message', 'default');
    expect(slot(store)).toEqual({ mode: 'default', custom: null });
    expect(assets.entries.size).toBe(0);
    expect(forgotten).toEqual(['snd:lq2x3k-aaaaa0']);
  });

  it('custom without a sound does nothing', async () => {
    const { editor, store } = editorSetup();
    await editor.setMode('join', 'custom');
    expect(store.get().slots.join.mode).toBe('default');
  });

  it('a failed save puts the slot back and keeps the audio', async () => {
    const { editor, store, assets, failSaves } = await withCustom();
    failSaves(true);
    expect(await editor.setMode('message', 'default')).toEqual({ error: SOUND_TEXTS.switchNotSaved });
    expect(slot(store).mode).toBe('custom');
    expect(assets.entries.size).toBe(1);
  });

  it('stores the volume rounded and clamped', () => {
    const { editor, store } = editorSetup();
    editor.setVolume(133.3);
    expect((store.get() as SoundSettings).volume).toBe(100);
  });
});

describe('the desktop notification switch', () => {
  it.each<[string, NotificationService, PermissionState]>([
    ['already granted', { isPermissionGranted: async () => true, requestPermission: async () => 'denied' }, 'granted'],
    ['granted on request', { isPermissionGranted: async () => false, requestPermission: async () => 'granted' }, 'granted'],
    ['denied on request', { isPermissionGranted: async () => false, requestPermission: async () => 'denied' }, 'denied'],
    ['an odd answer', { isPermissionGranted: async () => false, requestPermission: async () => 'maybe' }, 'default'],
    ['a failing service', { isPermissionGranted: () => Promise.reject(new Error('gone')), requestPermission: async () => 'granted' }, 'unsupported'],
  ])('%s → %s', async (_name, service, expected) => {
    expect(await askPermission(service)).toBe(expected);
  });

  it.each([
    ['unsupported', '当前客户端不支持系统通知，请更新到最新版本。'],
    ['denied', '通知权限被 macOS 关闭了，请在「系统设置 › 通知」中允许 WexaChat。'],
    ['default', '收到新消息时在屏幕角落弹出提醒。每个聊天自己的免打扰设置仍然生效。'],
  ] as const)('describes %s', (state, text) => {
    expect(permissionDescription(state)).toBe(text);
  });
});
