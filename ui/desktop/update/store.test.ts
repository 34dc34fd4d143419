// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const shell = vi.hoisted(() => ({
  invokeCommand: vi.fn(),
  listenShellEvent: vi.fn(),
  isDesktopShell: vi.fn(() => true),
  isMacHost: vi.fn(() => false),
}));
const api = vi.hoisted(() => ({ apiRequest: vi.fn() }));

vi.mock('../shell/commands', () => ({ invokeCommand: shell.invokeCommand, listenShellEvent: shell.listenShellEvent }));
vi.mock('../shell/host', () => ({ isDesktopShell: shell.isDesktopShell, isMacHost: shell.isMacHost }));
vi.mock('../../core/api/request', () => ({ apiRequest: api.apiRequest }));

import { clearToasts, toastStore } from '../../core/state/toastStore';
import { UPDATE_PREFERENCES_KEY, UPDATING_TO_KEY } from './preferences';
import { CHECK_INTERVAL_MS, FIRST_CHECK_DELAY_MS, scheduleUpdateChecks } from './schedule';
import { desktopUpdateStore, resetDesktopUpdateStore } from './store';
import { MANUAL_INSTALL_TEXT } from './updateToasts';

const SHA = 'c0'.repeat(32);
const store = () => desktopUpdateStore.getState();

function latestAnswer(overrides: Record<string, unknown> = {}, release: Record<string, unknown> = {}) {
  return {
    update_available: true,
    forced: false,
    latest: {
      version: 'v2.0.4',
      changelog: '  - 修复\n',
      published_at: '2025-06-01T00:00:00Z',
      artifact: { url: 'https://dl.test/WexaChat-2.0.4.tar.gz', size: 2_000_000, sha256: SHA, file_name: 'w.tar.gz' },
      ...release,
    },
    ...overrides,
  };
}

type Listener = (payload: { downloaded: number; total: number | null }) => void;
let progressListener: Listener | null;
const unlisten = vi.fn();

beforeEach(() => {
  localStorage.clear();
  vi.clearAllMocks();
  shell.isDesktopShell.mockReturnValue(true);
  shell.isMacHost.mockReturnValue(false);
  progressListener = null;
  shell.listenShellEvent.mockImplementation(async (_name: string, callback: Listener) => {
    progressListener = callback;
    return unlisten;
  });
  resetDesktopUpdateStore();
  clearToasts();
});

afterEach(() => {
  vi.useRealTimers();
});

describe('checkForUpdate', () => {
  it('does nothing outside the shell', async () => {
    shell.isDesktopShell.mockReturnValue(false);
    await store().checkForUpdate(true);
    expect(api.apiRequest).not.toHaveBeenCalled();
    expect(store().phase).toBe('idle');
  });

  it.each([
    [false, 'platform=windows&channel=stable&current=2.0.3&arch=x64'],
    [true, 'platform=macos&channel=stable&current=2.0.3&arch=universal'],
  ])('asks the release endpoint without token or cache (mac host: %s)', async (mac, query) => {
    shell.isMacHost.mockReturnValue(mac);
    api.apiRequest.mockResolvedValue(latestAnswer());
    await store().checkForUpdate();
    expect(api.apiRequest).toHaveBeenCalledWith(`/releases/latest?${query}`, { token: null, cache: 'no-store' });
  });

  it('announces a usable release and opens the sheet', async () => {
    api.apiRequest.mockResolvedValue(latestAnswer());
    await store().checkForUpdate();
    expect(store()).toMatchObject({
      phase: 'available',
      latestVersion: '2.0.4',
      installerUrl: 'https://dl.test/WexaChat-2.0.4.tar.gz',
      installerFileName: 'w.tar.gz',
      installerSize: 2_000_000,
      installerSha256: SHA,
      changelog: '- 修复',
      publishedAt: '2025-06-01T00:00:00Z',
      forced: false,
      message: '发现新版本',
      dialogOpen: true,
    });
    expect(store().lastCheckedAt).toEqual(expect.any(Number));
  });

  it('reports an update without package as up to date, with nothing to download', async () => {
    api.apiRequest.mockResolvedValue(latestAnswer({ forced: true }, { artifact: null, artifacts: [] }));
    await store().checkForUpdate();
    expect(store()).toMatchObject({ phase: 'upToDate', message: '服务器暂未提供安装包', forced: false, dialogOpen: false });
    await store().downloadUpdate();
    expect(shell.invokeCommand).not.toHaveBeenCalled();
  });

  it('says up to date when the server has nothing newer', async () => {
    api.apiRequest.mockResolvedValue(latestAnswer({ update_available: false }, { changelog: '   ' }));
    await store().checkForUpdate(true);
    expect(store()).toMatchObject({ phase: 'upToDate', message: '已是最新版本', changelog: null, dialogOpen: true });
  });

  it('on macOS answers without the shell when the release endpoint fails', async () => {
    shell.isMacHost.mockReturnValue(true);
    api.apiRequest.mockRejectedValue(new Error('offline'));
    await store().checkForUpdate();
    expect(shell.invokeCommand).not.toHaveBeenCalled();
    expect(store()).toMatchObject({ phase: 'upToDate', message: '服务器暂未发布 Mac 版本', latestVersion: null });
  });

  it.each([
    ['a failure', () => Promise.reject(new Error('503'))],
    ['an answer without a release', () => Promise.resolve({ latest: { version: '' } })],
  ])('falls back to the shell metadata check after %s', async (_name, answer) => {
    api.apiRequest.mockImplementation(answer);
    shell.invokeCommand.mockResolvedValue({
      current_version: '2.0.3',
      latest_version: '2.0.5',
      available: true,
      installer_url: 'https://dl.test/p.tar.gz',
      message: '发现新版本',
    });
    await store().checkForUpdate();
    expect(shell.invokeCommand).toHaveBeenCalledWith('desktop_update_check', {
      metadataUrl: expect.stringMatching(/\/desktop-update\.json$/),
    });
    expect(store()).toMatchObject({
      phase: 'available',
      latestVersion: '2.0.5',
      installerUrl: 'https://dl.test/p.tar.gz',
      installerSize: null,
      installerSha256: null,
      changelog: null,
      forced: false,
    });
  });

  it.each<[string, boolean, unknown, string, boolean]>([
    ['automatic, shell text', false, '无法连接更新服务器：timeout', '无法连接更新服务器：timeout', false],
    ['manual, error object', true, new Error('boom'), 'boom', true],
    ['automatic, odd value', false, { x: 1 }, '未知错误', false],
  ])('records a failed fallback check (%s)', async (_name, manual, failure, text, open) => {
    api.apiRequest.mockRejectedValue(new Error('x'));
    shell.invokeCommand.mockRejectedValue(failure);
    await store().checkForUpdate(manual);
    expect(store()).toMatchObject({ phase: 'error', error: text, dialogOpen: open });
    expect(store().lastCheckedAt).not.toBeNull();
  });

  it.each<[string, Record<string, unknown>, boolean, boolean]>([
    ['skipped version, automatic', { skippedVersion: '2.0.4' }, false, false],
    ['skipped version, manual', { skippedVersion: '2.0.4' }, true, true],
    ['older skipped version', { skippedVersion: '2.0.3' }, false, true],
    ['automatic checks off', { autoCheck: false }, false, false],
  ])('sheet for %s', async (_name, preferences, manual, open) => {
    localStorage.setItem(UPDATE_PREFERENCES_KEY, JSON.stringify(preferences));
    resetDesktopUpdateStore();
    api.apiRequest.mockResolvedValue(latestAnswer());
    await store().checkForUpdate(manual);
    expect(store().phase).toBe('available');
    expect(store().dialogOpen).toBe(open);
  });

  it('opens a forced release whatever the preferences say, and keeps it open', async () => {
    localStorage.setItem(UPDATE_PREFERENCES_KEY, JSON.stringify({ autoCheck: false, skippedVersion: '2.0.4' }));
    resetDesktopUpdateStore();
    api.apiRequest.mockResolvedValue(latestAnswer({ forced: true }));
    await store().checkForUpdate();
    expect(store()).toMatchObject({ forced: true, dialogOpen: true });
    store().setUpdateDialogOpen(false);
    store().skipUpdateVersion();
    expect(store()).toMatchObject({ dialogOpen: true, skippedVersion: '2.0.4' });
  });

  it('runs one check at a time', async () => {
    let answer!: (value: unknown) => void;
    api.apiRequest.mockReturnValue(new Promise((resolve) => (answer = resolve)));
    const first = store().checkForUpdate();
    expect(store().phase).toBe('checking');
    await store().checkForUpdate(true);
    answer(latestAnswer());
    await first;
    expect(api.apiRequest).toHaveBeenCalledTimes(1);
  });
});

async function reachAvailable(overrides: Record<string, unknown> = {}) {
  api.apiRequest.mockResolvedValue(latestAnswer(overrides));
  await store().checkForUpdate();
  shell.invokeCommand.mockReset();
}

describe('downloadUpdate', () => {
  it('follows progress and ends ready with the package path', async () => {
    await reachAvailable();
    store().setUpdateDialogOpen(false);
    let finish!: (path: string) => void;
    shell.invokeCommand.mockReturnValue(new Promise((resolve) => (finish = resolve)));
    const running = store().downloadUpdate();
    await vi.waitFor(() => expect(shell.invokeCommand).toHaveBeenCalled());
    expect(shell.listenShellEvent).toHaveBeenCalledWith('wexachat-update-progress', expect.any(Function));
    expect(shell.invokeCommand).toHaveBeenCalledWith('desktop_update_download', {
      url: 'https://dl.test/WexaChat-2.0.4.tar.gz',
      version: '2.0.4',
      sha256: SHA,
      expectedSize: 2_000_000,
      fileName: 'w.tar.gz',
    });
    expect(store()).toMatchObject({ phase: 'downloading', downloaded: 0, total: 2_000_000 });
    progressListener!({ downloaded: 500_000, total: 1_900_000 });
    expect(store()).toMatchObject({ downloaded: 500_000, total: 1_900_000 });
    progressListener!({ downloaded: 600_000, total: null });
    expect(store()).toMatchObject({ downloaded: 600_000, total: 2_000_000 });
    await store().downloadUpdate();
    expect(shell.invokeCommand).toHaveBeenCalledTimes(1);
    finish('/tmp/WexaChatUpdate/WexaChat-2.0.4-macos-app.tar.gz');
    await running;
    expect(store()).toMatchObject({
      phase: 'ready',
      installerPath: '/tmp/WexaChatUpdate/WexaChat-2.0.4-macos-app.tar.gz',
      dialogOpen: true,
    });
    expect(unlisten).toHaveBeenCalledTimes(1);
  });

  it.each<[string, unknown, Record<string, unknown>]>([
    ['cancelled', '已取消下载', { phase: 'available', downloaded: 0, total: null, error: null }],
    ['failed', '安装包校验失败，请重新下载', { phase: 'error', error: '安装包校验失败，请重新下载' }],
  ])('%s download', async (_name, failure, expected) => {
    await reachAvailable();
    shell.invokeCommand.mockRejectedValue(failure);
    await store().downloadUpdate();
    expect(store()).toMatchObject(expected);
    expect(unlisten).toHaveBeenCalledTimes(1);
  });

  it('cancel asks the shell and swallows its failure', async () => {
    shell.invokeCommand.mockRejectedValue('nope');
    await expect(store().cancelUpdateDownload()).resolves.toBeUndefined();
    expect(shell.invokeCommand).toHaveBeenCalledWith('desktop_update_cancel', {});
  });

  it('switching the channel during a download saves it but checks nothing', async () => {
    await reachAvailable();
    shell.invokeCommand.mockReturnValue(new Promise(() => {}));
    void store().downloadUpdate();
    await vi.waitFor(() => expect(store().phase).toBe('downloading'));
    api.apiRequest.mockClear();
    store().setUpdateChannel('beta');
    expect(JSON.parse(localStorage.getItem(UPDATE_PREFERENCES_KEY)!)).toMatchObject({ channel: 'beta' });
    expect(api.apiRequest).not.toHaveBeenCalled();
  });
});

async function reachReady(forced = false) {
  await reachAvailable({ forced });
  shell.invokeCommand.mockResolvedValue('/tmp/pkg.tar.gz');
  await store().downloadUpdate();
  shell.invokeCommand.mockReset();
  api.apiRequest.mockClear();
}

describe('ready and installUpdate', () => {
  it.each([
    [false, false, false],
    [true, false, true],
    [false, true, true],
  ])('a check when ready (manual %s, forced %s) only reopens the sheet: %s', async (manual, forced, open) => {
    await reachReady(forced);
    useSheet(false);
    await store().checkForUpdate(manual);
    expect(api.apiRequest).not.toHaveBeenCalled();
    expect(store()).toMatchObject({ phase: 'ready', dialogOpen: open });
  });

  it('a "manual" answer removes the marker, closes the sheet and explains the manual step', async () => {
    await reachReady();
    shell.invokeCommand.mockImplementation(async () => {
      expect(localStorage.getItem(UPDATING_TO_KEY)).toBe('2.0.4');
      expect(store().phase).toBe('installing');
      return 'manual';
    });
    await store().installUpdate();
    expect(shell.invokeCommand).toHaveBeenCalledWith('desktop_update_install', { path: '/tmp/pkg.tar.gz' });
    expect(store()).toMatchObject({ phase: 'ready', dialogOpen: false });
    expect(localStorage.getItem(UPDATING_TO_KEY)).toBeNull();
    expect(toastStore.getState().toasts).toMatchObject([
      { id: 'desktop.update-manual', tone: 'info', message: MANUAL_INSTALL_TEXT, duration: 12_000 },
    ]);
  });

  it('"restarting" leaves the marker for the next start', async () => {
    await reachReady();
    shell.invokeCommand.mockResolvedValue('restarting');
    await store().installUpdate();
    expect(store().phase).toBe('installing');
    expect(localStorage.getItem(UPDATING_TO_KEY)).toBe('2.0.4');
  });

  it('a failed install forgets the package so a retry downloads again', async () => {
    await reachReady();
    shell.invokeCommand.mockRejectedValue('无法启动安装：denied');
    await store().installUpdate();
    expect(store()).toMatchObject({ phase: 'error', error: '无法启动安装：denied', installerPath: null });
    await store().installUpdate();
    expect(shell.invokeCommand).toHaveBeenCalledTimes(1);
  });
});

function useSheet(open: boolean) {
  desktopUpdateStore.setState({ dialogOpen: open });
}

describe('preferences', () => {
  it.each<[string, string | null, Record<string, unknown>]>([
    ['nothing stored', null, { autoCheck: true, skippedVersion: null, channel: 'stable' }],
    ['broken JSON', '{', { autoCheck: true, skippedVersion: null, channel: 'stable' }],
    ['array', '[]', { autoCheck: true, skippedVersion: null, channel: 'stable' }],
    ['odd types', '{"autoCheck":0,"skippedVersion":204,"channel":"BETA"}', { autoCheck: true, skippedVersion: null, channel: 'stable' }],
    ['stored values', '{"autoCheck":false,"skippedVersion":"2.0.4","channel":"beta"}', { autoCheck: false, skippedVersion: '2.0.4', channel: 'beta' }],
  ])('read: %s', (_name, stored, expected) => {
    if (stored !== null) localStorage.setItem(UPDATE_PREFERENCES_KEY, stored);
    resetDesktopUpdateStore();
    expect(store()).toMatchObject(expected);
  });

  it('skip, auto check and channel are saved; switching auto check on checks at once', async () => {
    await reachAvailable();
    store().skipUpdateVersion();
    expect(store().dialogOpen).toBe(false);
    store().setAutoCheck(false);
    api.apiRequest.mockClear();
    store().setUpdateChannel('stable');
    expect(api.apiRequest).not.toHaveBeenCalled();
    expect(JSON.parse(localStorage.getItem(UPDATE_PREFERENCES_KEY)!)).toEqual({
      autoCheck: false,
      skippedVersion: '2.0.4',
      channel: 'stable',
    });
    store().setAutoCheck(true);
    expect(api.apiRequest).toHaveBeenCalledTimes(1);
  });

  it.each<[string | null, string | null]>([
    ['2.0.3', '2.0.3'],
    ['2.0.4', null],
    [null, null],
  ])('marker %s greets with %s and is consumed', (marker, greeting) => {
    if (marker !== null) localStorage.setItem(UPDATING_TO_KEY, marker);
    resetDesktopUpdateStore();
    expect(store().justUpdatedTo).toBe(greeting);
    expect(localStorage.getItem(UPDATING_TO_KEY)).toBeNull();
  });
});

describe('scheduleUpdateChecks', () => {
  it('checks after 8 s even with automatic checks off, then every 4 h only while on', async () => {
    vi.useFakeTimers();
    localStorage.setItem(UPDATE_PREFERENCES_KEY, JSON.stringify({ autoCheck: false }));
    resetDesktopUpdateStore();
    api.apiRequest.mockResolvedValue(latestAnswer({ update_available: false }));
    const stop = scheduleUpdateChecks();
    await vi.advanceTimersByTimeAsync(FIRST_CHECK_DELAY_MS - 1);
    expect(api.apiRequest).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(api.apiRequest).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(CHECK_INTERVAL_MS);
    expect(api.apiRequest).toHaveBeenCalledTimes(1);
    desktopUpdateStore.setState({ autoCheck: true });
    await vi.advanceTimersByTimeAsync(CHECK_INTERVAL_MS);
    expect(api.apiRequest).toHaveBeenCalledTimes(2);
    stop();
    await vi.advanceTimersByTimeAsync(CHECK_INTERVAL_MS * 2);
    expect(api.apiRequest).toHaveBeenCalledTimes(2);
  });

  it('schedules nothing outside the shell', async () => {
    vi.useFakeTimers();
    shell.isDesktopShell.mockReturnValue(false);
    scheduleUpdateChecks();
    await vi.advanceTimersByTimeAsync(CHECK_INTERVAL_MS);
    expect(api.apiRequest).not.toHaveBeenCalled();
  });
});
