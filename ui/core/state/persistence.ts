// Which members of the app state survive a restart, and how a stored copy is checked before use.
import { STORAGE_KEYS } from './storageKeys';
import { normalizeMobileFeatureOrder, type MobileFeatureId } from './mobileFeatures';
import { normalizeThemeSettings, type ThemeSettings } from './themeSettings';
import type { AppData, LayoutMode, LayoutModeSource, OnOff, Point, Size, ThemeMode } from './appState';
import type { User } from '../records/types';

export const APP_STATE_VERSION = 1;
export const APP_STATE_KEY = STORAGE_KEYS.appState;

export interface PersistedAppState {
  token?: string;
  currentUser?: User;
  position?: Point;
  minimizedPosition?: Point;
  size?: Size;
  themeMode?: ThemeMode;
  themeSettings?: ThemeSettings;
  uiFontScale?: number;
  layoutMode?: LayoutMode;
  layoutModeSource?: LayoutModeSource;
  browserNotificationMode?: OnOff;
  soundNotificationMode?: OnOff;
  lastSeenAnnouncementId?: number;
  mobileFeatureOrder?: MobileFeatureId[];
}

export type StorageLike = Pick<Storage, 'getItem' | 'setItem'>;

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

const finite = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);

function point(value: unknown): Point | undefined {
  return isRecord(value) && finite(value.x) && finite(value.y) ? { x: value.x, y: value.y } : undefined;
}

function oneOf<T extends string>(value: unknown, allowed: readonly T[]): T | undefined {
  return typeof value === 'string' && (allowed as readonly string[]).includes(value) ? (value as T) : undefined;
}

/** Keeps the stored members that pass their test; session members only in desktop mode. */
export function sanitizePersistedState(raw: unknown, desktop: boolean): PersistedAppState {
  if (!isRecord(raw)) return {};
  const out: PersistedAppState = {};
  if (desktop) {
    if (typeof raw.token === 'string' && raw.token !== '') out.token = raw.token;
    const user = raw.currentUser;
    if (isRecord(user) && typeof user.id === 'number' && typeof user.username === 'string') out.currentUser = user as User;
  }
  const position = point(raw.position);
  if (position) out.position = position;
  const minimized = point(raw.minimizedPosition) ?? (raw.minimizedPosition === undefined ? position : undefined);
  if (minimized) out.minimizedPosition = { ...minimized };
  if (isRecord(raw.size) && finite(raw.size.width) && finite(raw.size.height)) {
    out.size = { width: raw.size.width, height: raw.size.height };
  }
  const themeMode = oneOf(raw.themeMode, ['system', 'light', 'dark'] as const);
  if (themeMode) out.themeMode = themeMode;
  if (isRecord(raw.themeSettings)) out.themeSettings = normalizeThemeSettings(raw.themeSettings);
  if (Number.isInteger(raw.uiFontScale) && (raw.uiFontScale as number) >= 0 && (raw.uiFontScale as number) <= 4) {
    out.uiFontScale = raw.uiFontScale as number;
  }
  const layoutMode = oneOf(raw.layoutMode, ['desktop', 'mobile'] as const);
  if (layoutMode) out.layoutMode = layoutMode;
  const layoutModeSource = oneOf(raw.layoutModeSource, ['auto', 'manual'] as const);
  if (layoutModeSource) out.layoutModeSource = layoutModeSource;
  const browser = oneOf(raw.browserNotificationMode, ['on', 'off'] as const);
  if (browser) out.browserNotificationMode = browser;
  const sound = oneOf(raw.soundNotificationMode, ['on', 'off'] as const);
  if (sound) out.soundNotificationMode = sound;
  if (finite(raw.lastSeenAnnouncementId)) out.lastSeenAnnouncementId = raw.lastSeenAnnouncementId;
  if (raw.mobileFeatureOrder !== undefined) out.mobileFeatureOrder = normalizeMobileFeatureOrder(raw.mobileFeatureOrder);
  return out;
}

/** The members written to storage after every change. */
export function persistedSubset(state: AppData, desktop: boolean): PersistedAppState {
  const out: PersistedAppState = {
    position: state.position,
    minimizedPosition: state.minimizedPosition,
    size: state.size,
    themeMode: state.themeMode,
    themeSettings: state.themeSettings,
    uiFontScale: state.uiFontScale,
    layoutMode: state.layoutMode,
    layoutModeSource: state.layoutModeSource,
    browserNotificationMode: state.browserNotificationMode,
    soundNotificationMode: state.soundNotificationMode,
  };
  if (state.lastSeenAnnouncementId !== null) out.lastSeenAnnouncementId = state.lastSeenAnnouncementId;
  if (desktop) {
    if (state.token !== null) out.token = state.token;
    if (state.currentUser !== null) out.currentUser = state.currentUser;
  }
  return out;
}

function readStored(storage: StorageLike): { state: unknown; version: unknown } | null {
  let text: string | null;
  try {
    text = storage.getItem(APP_STATE_KEY);
  } catch {
    return null;
  }
  if (text === null) return null;
  try {
    const parsed: unknown = JSON.parse(text);
    return isRecord(parsed) ? { state: parsed.state, version: parsed.version } : null;
  } catch {
    return null;
  }
}

/**
 * Reads the stored state before the store is created. An old version, or a session left in
 * storage outside desktop mode, is rewritten sanitised under the current version.
 */
export function loadPersistedState(storage: StorageLike | null, desktop: boolean): PersistedAppState {
  if (!storage) return {};
  const stored = readStored(storage);
  if (!stored) return {};
  const clean = sanitizePersistedState(stored.state, desktop);
  const rawState = isRecord(stored.state) ? stored.state : {};
  const leftSession = !desktop && ('token' in rawState || 'currentUser' in rawState);
  if (stored.version !== APP_STATE_VERSION || leftSession) {
    try {
      storage.setItem(APP_STATE_KEY, JSON.stringify({ state: clean, version: APP_STATE_VERSION }));
    } catch {
      // the store keeps working in memory
    }
  }
  return clean;
}

/** The initial state with the stored members laid over it. */
export function mergePersistedState(initial: AppData, stored: PersistedAppState, detectedLayout: LayoutMode): AppData {
  const manual = stored.layoutModeSource === 'manual' && stored.layoutMode !== undefined;
  return {
    ...initial,
    ...stored,
    token: stored.token ?? null,
    currentUser: stored.currentUser ?? null,
    layoutMode: manual ? stored.layoutMode! : detectedLayout,
    layoutModeSource: manual ? 'manual' : 'auto',
  };
}
