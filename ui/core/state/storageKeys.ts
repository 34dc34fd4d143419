// Every local-storage key of the interface, with the feature that owns it.
// Reads must tolerate missing or malformed values; failed writes are ignored.

export const STORAGE_KEYS = {
  /** JSON {state, version: 1}: persisted app state. */
  appState: 'wexachat-extension-state',
  /** JSON {token, user}: the session kept for the desktop shell. */
  nativeSession: 'wexachat-native-session',
  /** Plain user name remembered on the sign-in screen. */
  rememberUsername: 'wexachat-remember-username',
  /** JSON {state: {volume, slots}, version: 1}: alert sounds. */
  sounds: 'wexachat-sounds',
  /** JSON {state: {pasteImageMode}, version: 1}: composer preferences. */
  composerPrefs: 'wexachat-composer-prefs',
  /** JSON {list, side}: widths of the conversation list and the side bar. */
  paneWidths: 'wexachat-pane-widths',
  /** Plain values of the chat column. */
  composerHeight: 'wexachat.desktop.composerHeight',
  emojiTab: 'wexachat.desktop.emojiTab',
  reactionRecent: 'wexachat.desktop.reactionRecent',
  chatSidebar: 'wexachat.desktop.chatSidebar',
  /** JSON {autoCheck, skippedVersion, channel}: update preferences. */
  desktopUpdate: 'wexachat-desktop-update',
  /** Version being installed; read once after the restart. */
  desktopUpdatingTo: 'wexachat-desktop-updating-to',
  /** JSON {state, version: 1} stores of community preferences. */
  themeLibrary: 'wexachat-theme-library',
  shopPrefs: 'wexachat-shop-prefs',
  levelPrefs: 'wexachat-level-prefs',
  /** Flags and drafts of community features. */
  jurySection: 'wexachat:jury-section',
  juryExamDraft: 'wexachat:jury-exam-draft',
  juryContinuous: 'wexachat:jury-continuous',
  birthdayPlayed: 'wexachat-birthday-played',
} as const;

/** Keys that carry an id. */
export const storageKeyFor = {
  emojiRecent: (userId: number | string) => `wexachat.desktop.emojiRecent.${userId}`,
  todoCollapsed: (conversationId: number | string) => `wexachat-todo-collapsed-${conversationId}`,
  ccwBindingPrompt: (userId: number | string) => `wexachat:ccw-binding-prompt:v1:${userId}`,
  postComposerDraft: (id: number | string) => `wexachat.postComposerDraft.${id}`,
} as const;

/** Browser database holding custom alert sounds and theme pictures. */
export const THEME_DATABASE = 'wexachat-theme';

/** Reads a key, giving null when storage is unavailable. */
export function readStorage(key: string): string | null {
  try {
    return globalThis.localStorage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

/** Writes a key; failures (full or unavailable storage) are ignored. */
export function writeStorage(key: string, value: string | null): void {
  try {
    if (value === null) globalThis.localStorage?.removeItem(key);
    else globalThis.localStorage?.setItem(key, value);
  } catch {
    // ignored: preferences fall back to their defaults next time
  }
}

/** Parsed JSON of a key, or undefined for a missing or malformed value; callers check the shape. */
export function readStorageJson(key: string): unknown {
  const text = readStorage(key);
  if (text === null) return undefined;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return undefined;
  }
}
