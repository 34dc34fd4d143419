import { describe, expect, it } from 'vitest';
import { APP_STATE_KEY, sanitizePersistedState } from './persistence';
import { createAppStore, type AppStoreEnv } from './store';

class MemoryStorage {
  items = new Map<string, string>();
  writes = 0;
  getItem(key: string) {
    return this.items.get(key) ?? null;
  }
  setItem(key: string, value: string) {
    this.writes++;
    this.items.set(key, value);
  }
}

function setup(options: { stored?: unknown; raw?: string; desktop?: boolean; width?: number; storage?: boolean } = {}) {
  const storage = new MemoryStorage();
  if (options.raw !== undefined) storage.items.set(APP_STATE_KEY, options.raw);
  else if (options.stored !== undefined) storage.items.set(APP_STATE_KEY, JSON.stringify(options.stored));
  const warnings: string[] = [];
  const env: AppStoreEnv = {
    storage: options.storage === false ? null : storage,
    isDesktop: () => options.desktop ?? false,
    viewport: () => ({ width: options.width ?? 1200, height: 800 }),
    now: () => 1_700_000_000_000,
    warn: (m) => warnings.push(m),
  };
  const store = createAppStore(env);
  const saved = () => JSON.parse(storage.items.get(APP_STATE_KEY) ?? 'null');
  return { store, storage, saved, warnings, get: () => store.getState() };
}

const user = { id: 1, username: 'amy' };

describe('loading the stored state', () => {
  it('rewrites a version-0 state with a token in browser mode without the session', () => {
    const { saved, get } = setup({ stored: { version: 0, state: { token: 't', currentUser: user, themeMode: 'dark' } } });
    expect(saved()).toEqual({ version: 1, state: { themeMode: 'dark' } });
    expect(get().token).toBeNull();
    expect(get().themeMode).toBe('dark');
  });

  it('rewrites a version-1 state that still holds a session outside desktop mode', () => {
    const { saved } = setup({ stored: { version: 1, state: { token: 't', uiFontScale: 3 } } });
    expect(saved()).toEqual({ version: 1, state: { uiFontScale: 3 } });
  });

  it('restores the session in desktop mode', () => {
    const { get, storage } = setup({ desktop: true, stored: { version: 1, state: { token: 't', currentUser: user } } });
    expect([get().token, get().currentUser]).toEqual(['t', user]);
    expect(get().isOpen).toBe(true);
    expect(storage.writes).toBe(0);
  });

  it.each<[string, Record<string, unknown>, Record<string, unknown>]>([
    ['minimized position copied from position', { position: { x: 5, y: 6 } }, { position: { x: 5, y: 6 }, minimizedPosition: { x: 5, y: 6 } }],
    ['invalid minimized position dropped', { position: { x: 5, y: 6 }, minimizedPosition: { x: 'a' } }, { position: { x: 5, y: 6 } }],
    ['non-finite position dropped', { position: { x: 1, y: null }, size: { width: 1, height: 2 } }, { size: { width: 1, height: 2 } }],
    ['font scale 5', { uiFontScale: 5 }, {}],
    ['font scale 2.5', { uiFontScale: 2.5 }, {}],
    ['font scale 0', { uiFontScale: 0 }, { uiFontScale: 0 }],
    ['unknown theme mode and switches', { themeMode: 'blue', browserNotificationMode: true, soundNotificationMode: 'off' }, { soundNotificationMode: 'off' }],
    ['theme settings must be an object', { themeSettings: [1] }, {}],
    ['announcement id must be finite', { lastSeenAnnouncementId: '9' }, {}],
    ['layout values', { layoutMode: 'tablet', layoutModeSource: 'manual' }, { layoutModeSource: 'manual' }],
    ['session members outside desktop mode', { token: 't', currentUser: user }, {}],
    ['mobile feature order normalised', { mobileFeatureOrder: ['bots', 'nope', 'bots'] }, { mobileFeatureOrder: ['bots', 'chat', 'contacts', 'posts', 'favorites', 'teamup', 'tasks', 'home', 'settings'] }],
  ])('sanitiser: %s', (_, raw, clean) => expect(sanitizePersistedState(raw, false)).toEqual(clean));

  it('sanitiser: session members in desktop mode need a token and a user with id and username', () => {
    expect(sanitizePersistedState({ token: '', currentUser: { id: '1', username: 'a' } }, true)).toEqual({});
    expect(sanitizePersistedState({ token: 'x', currentUser: user }, true)).toEqual({ token: 'x', currentUser: user });
  });

  it('detects an "auto" layout afresh and keeps a manual one', () => {
    expect(setup({ stored: { version: 1, state: { layoutMode: 'mobile', layoutModeSource: 'auto' } }, width: 1200 }).get().layoutMode).toBe('desktop');
    const manual = setup({ stored: { version: 1, state: { layoutMode: 'mobile', layoutModeSource: 'manual' } } }).get();
    expect([manual.layoutMode, manual.layoutModeSource]).toEqual(['mobile', 'manual']);
    expect(setup({ width: 500 }).get().layoutMode).toBe('mobile');
    expect(setup({ desktop: true, width: 500, stored: { version: 1, state: { layoutMode: 'mobile', layoutModeSource: 'manual' } } }).get().layoutMode).toBe('desktop');
  });

  it.each(['not json', '[]', '{"state": 5, "version": 1}'])('starts from initial values for %j', (raw) => {
    const { get } = setup({ raw });
    expect([get().themeMode, get().uiFontScale, get().position]).toEqual(['system', 1, { x: 64, y: 64 }]);
  });
});

describe('writing', () => {
  it('writes the persisted members after a change, the session only in desktop mode', () => {
    const browser = setup();
    browser.get().setSession('t', user);
    browser.get().setThemeMode('light');
    expect(browser.saved().state).not.toHaveProperty('token');
    expect(browser.saved().state.themeMode).toBe('light');
    expect(browser.saved().state).not.toHaveProperty('unreadCount');

    const desktop = setup({ desktop: true });
    desktop.get().setSession('t', user);
    expect(desktop.saved().state).toMatchObject({ token: 't', currentUser: user });
  });

  it('notifies nobody for a change that yields the same state', () => {
    const { store, storage } = setup();
    let calls = 0;
    store.subscribe(() => calls++);
    store.getState().setUnreadCount(0);
    store.getState().setSearchableConversationIds([]);
    store.getState().clearPendingJumpMessage();
    expect([calls, storage.writes]).toEqual([0, 0]);
    store.getState().incrementUnread();
    expect(calls).toBe(1);
  });

  it('writes nothing for a change to members that are not kept', () => {
    const { get, storage, saved } = setup();
    get().setThemeMode('light');
    const writes = storage.writes;
    for (let i = 0; i < 5; i += 1) get().incrementUnread();
    expect(storage.writes).toBe(writes);
    get().setThemeMode('dark');
    expect(storage.writes).toBe(writes + 1);
    expect(saved().state.themeMode).toBe('dark');
  });

  it('warns on every change when storage is unavailable', () => {
    const { get, warnings } = setup({ storage: false });
    get().setThemeMode('dark');
    get().setThemeMode('light');
    expect(warnings).toHaveLength(2);
  });
});

describe('actions', () => {
  it('counts: never negative, online count floored', () => {
    const { get } = setup();
    get().setOnlineCount(-3);
    expect(get().onlineCount).toBe(0);
    get().setOnlineCount(7.9);
    expect(get().onlineCount).toBe(7);
    get().setUnreadCount(-2);
    expect(get().unreadCount).toBe(0);
  });

  it('session: setSession clears unread and suspension; logout keeps the suspension and appearance', () => {
    const { get } = setup();
    const suspension = { code: 'account_suspended' as const, reason: null, banned_until: null, permanent: true };
    get().setUnreadCount(4);
    get().setAccountSuspension(suspension);
    get().setSession('t', user);
    expect([get().unreadCount, get().accountSuspension]).toEqual([0, null]);
    get().setThemeMode('dark');
    get().requestJumpToMessage(3, 41);
    get().openShop();
    get().setAccountSuspension(suspension);
    get().logout();
    expect(get()).toMatchObject({
      token: null,
      currentUser: null,
      activeConversationId: null,
      pendingJumpMessage: null,
      workspaceView: 'chat',
      pendingShop: false,
      accountSuspension: suspension,
      themeMode: 'dark',
    });
  });

  it('jump requests are cleared only by their own message id', () => {
    const { get } = setup();
    get().setWorkspaceView('tasks');
    get().requestJumpToMessage(3, 41);
    expect(get()).toMatchObject({ activeConversationId: 3, workspaceView: 'chat', pendingJumpMessage: { conversationId: 3, messageId: 41 } });
    get().clearPendingJumpMessage(42);
    expect(get().pendingJumpMessage).not.toBeNull();
    get().clearPendingJumpMessage(41);
    expect(get().pendingJumpMessage).toBeNull();
  });

  it('selection with and without switching the view', () => {
    const { get } = setup();
    get().setWorkspaceView('contacts');
    get().setActiveConversationIdOnly(5);
    expect([get().activeConversationId, get().workspaceView]).toEqual([5, 'contacts']);
    get().setActiveConversationId(6);
    expect([get().activeConversationId, get().workspaceView]).toEqual([6, 'chat']);
  });

  it('searchable ids keep finite positive ids once, in order', () => {
    const { get } = setup();
    get().setSearchableConversationIds([3, 0, -1, 3, Number.NaN, '4', 2, Infinity, 5]);
    expect(get().searchableConversationIds).toEqual([3, 2, 5]);
  });

  it('announcement id only grows', () => {
    const { get } = setup();
    get().setLastSeenAnnouncementId(9);
    get().setLastSeenAnnouncementId(5);
    expect(get().lastSeenAnnouncementId).toBe(9);
  });

  it('layout: manual source, leaves full screen, mobile closes desktop-only views', () => {
    const { get } = setup();
    get().toggleFullscreen();
    get().openJury('exam');
    expect([get().workspaceView, get().pendingJuryRoute]).toEqual(['jury', 'exam']);
    get().toggleLayoutMode();
    expect(get()).toMatchObject({ layoutMode: 'mobile', layoutModeSource: 'manual', isFullscreen: false, workspaceView: 'chat' });
    get().openJury();
    get().openSettingsTab('account');
    expect(get().workspaceView).toBe('chat');
    get().openShopItem('sku-1');
    expect([get().pendingShop, get().shopFocusSku, get().workspaceView]).toEqual([true, 'sku-1', 'chat']);
    get().setWorkspaceView('posts');
    get().setLayoutMode('desktop');
    expect(get().workspaceView).toBe('posts');
  });

  it('theme mode toggles between dark and light', () => {
    const { get } = setup();
    get().toggleThemeMode();
    expect(get().themeMode).toBe('dark');
    get().toggleThemeMode();
    expect(get().themeMode).toBe('light');
    get().updateThemeSettings({ accent: '#f00' });
    get().updateThemeSettings({ radius: 4 });
    expect(get().themeSettings).toEqual({ accent: '#f00', radius: 4 });
    get().resetThemeSettings();
    expect(get().themeSettings).toEqual({});
  });

  it('font scale stays a step from 0 to 4', () => {
    const { get } = setup();
    get().setUiFontScale(7);
    expect(get().uiFontScale).toBe(4);
    get().setUiFontScale(-1);
    expect(get().uiFontScale).toBe(0);
  });

  it('window size is clamped to the minimum and the viewport', () => {
    const { get } = setup();
    get().setWindowSize({ width: 100, height: 5000 });
    expect(get().size).toEqual({ width: 360, height: 776 });
    get().setWindowSize({ width: 2000, height: 600 });
    expect(get().size).toEqual({ width: 1176, height: 600 });
  });

  it('mobile feature order keeps known ids then appends the rest', () => {
    const { get } = setup();
    get().setMobileFeatureOrder(['settings', 'x', 'chat', 'settings']);
    expect(get().mobileFeatureOrder.slice(0, 3)).toEqual(['settings', 'chat', 'contacts']);
    expect(get().mobileFeatureOrder).toHaveLength(9);
  });

  it('recommendation dialogs open the panel with a time id and a trimmed message', () => {
    const { get } = setup();
    get().openRecommendedFriendRequest(8, '  你好 ');
    expect(get().recommendedFriendRequest).toEqual({ id: 1_700_000_000_000, userId: 8, extraMessage: '你好' });
    expect(get().isOpen).toBe(true);
    get().closeRecommendedFriendRequest();
    expect(get().recommendedFriendRequest).toBeNull();
  });

  it('navigation requests set views and clear only a matching id', () => {
    const { get } = setup();
    get().openPost(11, 4);
    expect(get()).toMatchObject({ workspaceView: 'posts', pendingPostId: 11, pendingPostSourceUserSpaceId: 4 });
    get().clearPendingPostId(12);
    expect(get().pendingPostId).toBe(11);
    get().clearPendingPostId(11);
    expect([get().pendingPostId, get().pendingPostSourceUserSpaceId]).toEqual([null, null]);
    get().openBot(2);
    expect([get().workspaceView, get().pendingBotId]).toEqual(['bots', 2]);
    get().openTaskCenter();
    expect([get().workspaceView, get().taskCenterScope]).toEqual(['tasks', 'assigned']);
    get().openTaskComposer(9);
    expect([get().workspaceView, get().pendingTaskCreateConversationId]).toEqual(['tasks', 9]);
  });

  it('level view remembers where it came from', () => {
    const { get } = setup();
    get().setWorkspaceView('contacts');
    get().openLevel();
    get().openLevel('history');
    expect([get().workspaceView, get().levelTab, get().levelReturnView]).toEqual(['level', 'history', 'contacts']);
    get().closeLevel();
    expect(get().workspaceView).toBe('contacts');
    get().openLevel('board');
    expect([get().workspaceView, get().rankingBoard]).toEqual(['ranking', 'level']);
    get().setLayoutMode('mobile');
    get().openLevel('me');
    expect(get().pendingLevel).toBe('me');
  });
});
