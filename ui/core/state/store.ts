// The app state: created here once, read everywhere through `useAppStore` and its selectors.
import { create, type StateCreator, type StoreApi } from 'zustand';
import { createStore } from 'zustand/vanilla';
import { isDesktopShell } from '../../desktop/shell/host';
import {
  DEFAULT_POSITION,
  DEFAULT_SIZE,
  MIN_WINDOW_SIZE,
  type AppData,
  type AppState,
  type LayoutMode,
  type Size,
} from './appState';
import { normalizeMobileFeatureOrder } from './mobileFeatures';
import { navigationActions, viewForLayout, type Patch } from './navigation';
import {
  APP_STATE_KEY,
  APP_STATE_VERSION,
  loadPersistedState,
  mergePersistedState,
  persistedSubset,
  type StorageLike,
} from './persistence';
import { defaultThemeSettings, normalizeThemeSettings } from './themeSettings';

export * from './appState';

export interface AppStoreEnv {
  storage: StorageLike | null;
  isDesktop: () => boolean;
  /** Inner size of the page, or null where there is none. */
  viewport: () => Size | null;
  now: () => number;
  warn: (message: string) => void;
}

const MOBILE_BREAKPOINT = 768;

export function detectLayoutMode(env: AppStoreEnv): LayoutMode {
  if (env.isDesktop()) return 'desktop';
  const viewport = env.viewport();
  return viewport && viewport.width < MOBILE_BREAKPOINT ? 'mobile' : 'desktop';
}

export function initialAppData(env: AppStoreEnv): AppData {
  const desktop = env.isDesktop();
  return {
    token: null,
    currentUser: null,
    accountSuspension: null,
    unreadCount: 0,
    onlineCount: 0,
    // The desktop window is the interface: it starts open.
    isOpen: desktop,
    isMinimized: false,
    isFullscreen: false,
    position: { ...DEFAULT_POSITION },
    minimizedPosition: { ...DEFAULT_POSITION },
    size: { ...DEFAULT_SIZE },
    activeConversationId: null,
    visibleConversationId: null,
    searchableConversationIds: [],
    pendingJumpMessage: null,
    workspaceView: 'chat',
    themeMode: 'system',
    themeSettings: defaultThemeSettings(),
    uiFontScale: 1,
    layoutMode: detectLayoutMode(env),
    layoutModeSource: 'auto',
    browserNotificationMode: 'off',
    soundNotificationMode: 'on',
    mobileFeatureOrder: normalizeMobileFeatureOrder([]),
    recommendedGroupJoinRequest: null,
    recommendedFriendRequest: null,
    pendingBotId: null,
    pendingUserSpaceId: null,
    pendingPostId: null,
    pendingPostSourceUserSpaceId: null,
    pendingTeamupProfileId: null,
    pendingTaskId: null,
    pendingTaskCreateConversationId: null,
    chatTaskDetailId: null,
    pendingJuryRoute: null,
    pendingSettingsTab: null,
    pendingShop: false,
    shopFocusSku: null,
    pendingLevel: null,
    pendingRanking: null,
    taskCenterScope: 'assigned',
    levelTab: 'me',
    levelReturnView: 'chat',
    rankingBoard: 'level',
    lastSeenAnnouncementId: null,
  };
}

function clampSide(value: number, min: number, viewportSide: number | undefined): number {
  const max = viewportSide === undefined ? Infinity : Math.max(min, viewportSide - 24);
  const finite = Number.isFinite(value) ? value : min;
  return Math.min(max, Math.max(min, finite));
}

const nonNegativeInt = (n: number) => (Number.isFinite(n) ? Math.max(0, Math.floor(n)) : 0);

/** The state and its actions; the stored copy is laid over the initial values. */
export function appStateCreator(env: AppStoreEnv): StateCreator<AppState> {
  return (set, get) => {
    // Only real changes notify subscribers and reach storage.
    const patch: Patch = (update) =>
      set((state) => {
        const next = typeof update === 'function' ? update(state) : update;
        if (!next) return state;
        const changed = (Object.keys(next) as (keyof AppData)[]).some((key) => !Object.is(state[key], next[key]));
        return changed ? next : state;
      });
    const desktop = env.isDesktop();
    const initial = mergePersistedState(
      initialAppData(env),
      loadPersistedState(env.storage, desktop),
      detectLayoutMode(env),
    );
    if (desktop) Object.assign(initial, { layoutMode: 'desktop', isOpen: true, isMinimized: false, isFullscreen: false });

    const setLayout = (mode: LayoutMode) =>
      patch((s) => {
        const layoutMode = env.isDesktop() ? 'desktop' : mode;
        return { layoutMode, layoutModeSource: 'manual', isFullscreen: false, workspaceView: viewForLayout(s.workspaceView, layoutMode) };
      });

    return {
      ...initial,
      setSession: (token, user) => patch({ token, currentUser: user, unreadCount: 0, accountSuspension: null }),
      setCurrentUser: (user) => patch({ currentUser: user }),
      setAccountSuspension: (suspension) => patch({ accountSuspension: suspension }),
      logout: () =>
        patch({
          token: null,
          currentUser: null,
          activeConversationId: null,
          visibleConversationId: null,
          pendingJumpMessage: null,
          pendingBotId: null,
          pendingJuryRoute: null,
          pendingSettingsTab: null,
          shopFocusSku: null,
          pendingLevel: null,
          pendingRanking: null,
          unreadCount: 0,
          pendingShop: false,
          workspaceView: 'chat',
        }),
      setUnreadCount: (count) => patch({ unreadCount: Number.isFinite(count) ? Math.max(0, count) : 0 }),
      incrementUnread: () => patch((s) => ({ unreadCount: s.unreadCount + 1 })),
      setOnlineCount: (count) => patch({ onlineCount: nonNegativeInt(count) }),
      setActiveConversationId: (id) => patch({ activeConversationId: id, workspaceView: 'chat' }),
      setActiveConversationIdOnly: (id) => patch({ activeConversationId: id }),
      setVisibleConversationId: (id) => patch({ visibleConversationId: id }),
      setSearchableConversationIds: (ids) =>
        patch((s) => {
          const kept = [...new Set(ids.filter((id): id is number => typeof id === 'number' && Number.isFinite(id) && id > 0))];
          const same = kept.length === s.searchableConversationIds.length && kept.every((id, i) => id === s.searchableConversationIds[i]);
          return same ? null : { searchableConversationIds: kept };
        }),
      requestJumpToMessage: (conversationId, messageId) =>
        patch({ activeConversationId: conversationId, workspaceView: 'chat', pendingJumpMessage: { conversationId, messageId } }),
      clearPendingJumpMessage: (messageId) =>
        patch((s) =>
          messageId === undefined || s.pendingJumpMessage?.messageId === messageId ? { pendingJumpMessage: null } : null,
        ),
      setWorkspaceView: (view) => patch({ workspaceView: view }),
      setLayoutMode: setLayout,
      toggleLayoutMode: () => setLayout(get().layoutMode === 'mobile' ? 'desktop' : 'mobile'),
      toggleThemeMode: () => patch((s) => ({ themeMode: s.themeMode === 'dark' ? 'light' : 'dark' })),
      setThemeMode: (mode) => patch({ themeMode: mode }),
      updateThemeSettings: (partial) => patch((s) => ({ themeSettings: normalizeThemeSettings({ ...s.themeSettings, ...partial }) })),
      resetThemeSettings: () => patch({ themeSettings: defaultThemeSettings() }),
      setUiFontScale: (step) => patch({ uiFontScale: Number.isFinite(step) ? Math.min(4, Math.max(0, Math.round(step))) : 1 }),
      setBrowserNotificationMode: (mode) => patch({ browserNotificationMode: mode }),
      setSoundNotificationMode: (mode) => patch({ soundNotificationMode: mode }),
      setMobileFeatureOrder: (order) => patch({ mobileFeatureOrder: normalizeMobileFeatureOrder(order) }),
      openWindow: () => patch({ isOpen: true, isMinimized: false }),
      closeWindow: () => patch({ isOpen: false, isFullscreen: false }),
      minimizeWindow: () => patch({ isMinimized: true, isFullscreen: false }),
      restoreWindow: () => patch({ isOpen: true, isMinimized: false }),
      toggleFullscreen: () => patch((s) => ({ isFullscreen: !s.isFullscreen, isMinimized: false })),
      setWindowPosition: (position) => patch({ position: { x: position.x, y: position.y } }),
      setMinimizedPosition: (position) => patch({ minimizedPosition: { x: position.x, y: position.y } }),
      setWindowSize: (size) => {
        const viewport = env.viewport();
        patch({
          size: {
            width: clampSide(size.width, MIN_WINDOW_SIZE.width, viewport?.width),
            height: clampSide(size.height, MIN_WINDOW_SIZE.height, viewport?.height),
          },
        });
      },
      setLastSeenAnnouncementId: (id) =>
        patch((s) => (Number.isFinite(id) ? { lastSeenAnnouncementId: Math.max(id, s.lastSeenAnnouncementId ?? 0) } : null)),
      ...navigationActions(patch, env.now),
    };
  };
}

/**
 * Writes the persisted members after every change that touches them; without storage the state
 * lives in memory. Changes to members that are not kept (many a second while messages arrive)
 * write nothing.
 */
export function persistAppState(api: StoreApi<AppState>, env: AppStoreEnv): () => void {
  let written: string | null = null;
  return api.subscribe((state) => {
    if (!env.storage) {
      env.warn('[WexaChat] 本地存储不可用，界面状态只保存在内存中。');
      return;
    }
    try {
      const value = JSON.stringify({ state: persistedSubset(state, env.isDesktop()), version: APP_STATE_VERSION });
      if (value === written) return;
      env.storage.setItem(APP_STATE_KEY, value);
      written = value;
    } catch {
      env.warn('[WexaChat] 界面状态无法写入本地存储。');
    }
  });
}

/** A separate store over the given environment (tests and tools). */
export function createAppStore(env: AppStoreEnv): StoreApi<AppState> {
  const api = createStore<AppState>()(appStateCreator(env));
  persistAppState(api, env);
  return api;
}

function pageStorage(): StorageLike | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

export function pageEnv(): AppStoreEnv {
  return {
    storage: pageStorage(),
    isDesktop: isDesktopShell,
    viewport: () => (typeof window === 'undefined' ? null : { width: window.innerWidth, height: window.innerHeight }),
    now: () => Date.now(),
    // Outside a page (unit tests, tools) there is no storage to miss.
    warn: typeof window === 'undefined' ? () => undefined : (message) => console.warn(message),
  };
}

const env = pageEnv();
export const useAppStore = create<AppState>()(appStateCreator(env));
persistAppState(useAppStore, env);

/** True when a token and a user are both set. */
export const selectSignedIn = (s: AppState) => s.token !== null && s.currentUser !== null;
export const selectCurrentUserId = (s: AppState) => (typeof s.currentUser?.id === 'number' ? s.currentUser.id : null);
