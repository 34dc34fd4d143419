// The update flow's own state container: one check, download or install at a time, driven by
// the operations below and shown by the sheet, the title-bar pill and the settings card.
import { create } from 'zustand';
import { invokeCommand, listenShellEvent } from '../shell/commands';
import { isDesktopShell } from '../shell/host';
import { APP_VERSION } from './appVersion';
import type { UpdateCheckResult } from './checkResult';
import {
  clearUpdatingTo,
  readUpdatePreferences,
  takeJustUpdatedTo,
  writeUpdatePreferences,
  writeUpdatingTo,
} from './preferences';
import type { ReleaseChannel } from './release';
import { fallbackUpdateCheck, fetchLatestRelease } from './releaseApi';
import { showManualInstallToast } from './updateToasts';

export type UpdatePhase =
  | 'idle'
  | 'checking'
  | 'available'
  | 'upToDate'
  | 'downloading'
  | 'ready'
  | 'installing'
  | 'error';

export interface DesktopUpdateFields extends Omit<UpdateCheckResult, 'available'> {
  phase: UpdatePhase;
  channel: ReleaseChannel;
  error: string | null;
  downloaded: number;
  total: number | null;
  installerPath: string | null;
  lastCheckedAt: number | null;
  dialogOpen: boolean;
  autoCheck: boolean;
  skippedVersion: string | null;
  justUpdatedTo: string | null;
}

export interface DesktopUpdateActions {
  checkForUpdate(manual?: boolean): Promise<void>;
  downloadUpdate(): Promise<void>;
  cancelUpdateDownload(): Promise<void>;
  installUpdate(): Promise<void>;
  setUpdateDialogOpen(open: boolean): void;
  skipUpdateVersion(): void;
  setAutoCheck(on: boolean): void;
  setUpdateChannel(channel: ReleaseChannel): void;
  clearJustUpdatedTo(): void;
}

export type DesktopUpdateState = DesktopUpdateFields & DesktopUpdateActions;

export const CANCELLED_DOWNLOAD = '已取消下载';

/** The text of a failure: a shell message as is, else the error's message, else a fallback. */
export function updateFailureText(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error instanceof Error && error.message) return error.message;
  return '未知错误';
}

export function initialUpdateFields(): DesktopUpdateFields {
  const preferences = readUpdatePreferences();
  return {
    phase: 'idle',
    currentVersion: APP_VERSION,
    latestVersion: null,
    installerUrl: null,
    installerFileName: null,
    installerSize: null,
    installerSha256: null,
    changelog: null,
    publishedAt: null,
    forced: false,
    channel: preferences.channel,
    message: null,
    error: null,
    downloaded: 0,
    total: null,
    installerPath: null,
    lastCheckedAt: null,
    dialogOpen: false,
    autoCheck: preferences.autoCheck,
    skippedVersion: preferences.skippedVersion,
    justUpdatedTo: takeJustUpdatedTo(APP_VERSION),
  };
}

const BUSY_PHASES: readonly UpdatePhase[] = ['checking', 'downloading', 'installing'];
const KEEP_PACKAGE_PHASES: readonly UpdatePhase[] = ['downloading', 'ready', 'installing'];

export const useDesktopUpdateStore = create<DesktopUpdateState>()((set, get) => {
  const savePreferences = () => {
    const { autoCheck, skippedVersion, channel } = get();
    writeUpdatePreferences({ autoCheck, skippedVersion, channel });
  };

  return {
    ...initialUpdateFields(),

    async checkForUpdate(manual = false) {
      const state = get();
      if (!isDesktopShell() || BUSY_PHASES.includes(state.phase)) return;
      if (state.phase === 'ready') {
        if (manual || state.forced) set({ dialogOpen: true });
        return;
      }
      set({ phase: 'checking', error: null, message: null, ...(manual ? { dialogOpen: true } : {}) });
      try {
        const result = (await fetchLatestRelease(state.channel)) ?? (await fallbackUpdateCheck());
        const { available, ...fields } = result;
        const now = get();
        const skipped = !manual && !result.forced && available && result.latestVersion === now.skippedVersion;
        set({
          ...fields,
          phase: available ? 'available' : 'upToDate',
          lastCheckedAt: Date.now(),
          dialogOpen: manual || result.forced || (available && !skipped && now.autoCheck),
        });
      } catch (error) {
        set({
          phase: 'error',
          error: updateFailureText(error),
          lastCheckedAt: Date.now(),
          dialogOpen: manual || get().forced,
        });
      }
    },

    async downloadUpdate() {
      const state = get();
      if (!isDesktopShell() || !state.installerUrl || !state.latestVersion || state.phase === 'downloading') return;
      set({ phase: 'downloading', downloaded: 0, total: state.installerSize, error: null });
      let unlisten: (() => void) | null = null;
      try {
        unlisten = await listenShellEvent('wexachat-update-progress', (progress) => {
          if (get().phase !== 'downloading' || typeof progress?.downloaded !== 'number') return;
          const total = typeof progress.total === 'number' ? progress.total : get().installerSize;
          set({ downloaded: progress.downloaded, total });
        });
        const path = await invokeCommand('desktop_update_download', {
          url: state.installerUrl,
          version: state.latestVersion,
          sha256: state.installerSha256,
          expectedSize: state.installerSize,
          fileName: state.installerFileName,
        });
        set({ phase: 'ready', installerPath: String(path), dialogOpen: true });
      } catch (error) {
        const text = updateFailureText(error);
        if (text === CANCELLED_DOWNLOAD) set({ phase: 'available', downloaded: 0, total: null });
        else set({ phase: 'error', error: text });
      } finally {
        unlisten?.();
      }
    },

    async cancelUpdateDownload() {
      if (!isDesktopShell()) return;
      try {
        await invokeCommand('desktop_update_cancel', {});
      } catch {
        // The download command reports how it ended; a failed cancel changes nothing here.
      }
    },

    async installUpdate() {
      const state = get();
      // A second click while the installer starts must not launch it twice.
      if (!isDesktopShell() || !state.installerPath || state.phase === 'installing') return;
      set({ phase: 'installing', error: null });
      if (state.latestVersion) writeUpdatingTo(state.latestVersion);
      try {
        const answer = await invokeCommand('desktop_update_install', { path: state.installerPath });
        if (answer === 'manual') {
          clearUpdatingTo();
          set({ phase: 'ready', dialogOpen: false });
          showManualInstallToast();
        }
      } catch (error) {
        set({ phase: 'error', error: updateFailureText(error), installerPath: null });
      }
    },

    setUpdateDialogOpen(open) {
      if (!open && get().forced) return;
      set({ dialogOpen: open });
    },

    skipUpdateVersion() {
      if (get().forced) return;
      set({ skippedVersion: get().latestVersion, dialogOpen: false });
      savePreferences();
    },

    setAutoCheck(on) {
      set({ autoCheck: on });
      savePreferences();
      if (on) void get().checkForUpdate();
    },

    setUpdateChannel(channel) {
      if (get().channel === channel) return;
      set({ channel });
      savePreferences();
      if (!KEEP_PACKAGE_PHASES.includes(get().phase)) void get().checkForUpdate();
    },

    clearJustUpdatedTo() {
      set({ justUpdatedTo: null });
    },
  };
});

/** The store outside React, for the scheduler, tests and the shell's own end-to-end runs. */
export const desktopUpdateStore = useDesktopUpdateStore;

/** Puts the store back to its start-up values (preferences re-read); for tests. */
export function resetDesktopUpdateStore(): void {
  useDesktopUpdateStore.setState(initialUpdateFields());
}
