// The shell's ten commands and three events, typed, with the page-side wrappers that call them.
import { shellBridge, type Unlisten } from './bridge';

type NoArgs = Record<string, never>;

/** The update-check record of `desktop_update_check`. */
export interface UpdateCheckRecord {
  current_version: string;
  latest_version: string | null;
  available: boolean;
  installer_url: string | null;
  message: string;
}

/** Argument object and answer of each command. Nullable arguments may also be left out. */
export interface ShellCommands {
  open_external_url: { args: { url: string }; answer: null };
  flash_tray_for_message: { args: NoArgs; answer: null };
  get_desktop_autostart_enabled: { args: NoArgs; answer: boolean };
  set_desktop_autostart_enabled: { args: { enabled: boolean }; answer: boolean };
  desktop_update_check: { args: { metadataUrl?: string | null }; answer: UpdateCheckRecord };
  desktop_update_download: {
    args: {
      url: string;
      version: string;
      sha256?: string | null;
      expectedSize?: number | null;
      fileName?: string | null;
    };
    answer: string;
  };
  desktop_update_cancel: { args: NoArgs; answer: null };
  desktop_update_install: { args: { path: string }; answer: 'restarting' | 'manual' };
  desktop_download_file: { args: { id: string; url: string; name: string }; answer: string };
  desktop_reveal_download: { args: { path: string }; answer: null };
}

export type ShellCommandName = keyof ShellCommands;

export const SHELL_COMMANDS: readonly ShellCommandName[] = [
  'open_external_url',
  'flash_tray_for_message',
  'get_desktop_autostart_enabled',
  'set_desktop_autostart_enabled',
  'desktop_update_check',
  'desktop_update_download',
  'desktop_update_cancel',
  'desktop_update_install',
  'desktop_download_file',
  'desktop_reveal_download',
];

/** Payload of each event the shell sends. */
export interface ShellEvents {
  'wexachat-update-progress': { downloaded: number; total: number | null };
  'wexachat-file-download-progress': { id: string; downloaded: number; total: number | null };
  'wexachat-tray-blink': boolean;
}

export type ShellEventName = keyof ShellEvents;

/** Raised outside the shell; not a string, so call sites fall back to their own text. */
export class NotInShellError extends Error {
  constructor() {
    super('not running inside the desktop shell');
    this.name = 'NotInShellError';
  }
}

/**
 * Calls a shell command. Resolves with its answer; rejects with the shell's message string, or
 * with a NotInShellError outside the shell.
 */
export function invokeCommand<N extends ShellCommandName>(
  name: N,
  args?: ShellCommands[N]['args'],
): Promise<ShellCommands[N]['answer']> {
  const bridge = shellBridge();
  if (!bridge) return Promise.reject(new NotInShellError());
  return bridge.invoke(name, args ?? {}) as Promise<ShellCommands[N]['answer']>;
}

/** Listens to a shell event; resolves with the function that stops listening (a no-op outside). */
export async function listenShellEvent<E extends ShellEventName>(
  name: E,
  callback: (payload: ShellEvents[E]) => void,
): Promise<Unlisten> {
  const bridge = shellBridge();
  if (!bridge) return () => undefined;
  return bridge.listen(name, (payload) => callback(payload as ShellEvents[E]));
}
