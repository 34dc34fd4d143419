// Members of the app state, their initial values and the action signatures.
import type { AccountSuspension } from '../api/suspension';
import type { User } from '../records/types';
import type { ThemeSettings } from './themeSettings';
import type { MobileFeatureId } from './mobileFeatures';

export type WorkspaceView =
  | 'chat'
  | 'contacts'
  | 'posts'
  | 'favorites'
  | 'teamup'
  | 'tasks'
  | 'bots'
  | 'jury'
  | 'shop'
  | 'level'
  | 'ranking'
  | 'home'
  | 'settings';

export type ThemeMode = 'system' | 'light' | 'dark';
export type LayoutMode = 'desktop' | 'mobile';
export type LayoutModeSource = 'auto' | 'manual';
export type OnOff = 'on' | 'off';

export interface Point {
  x: number;
  y: number;
}

export interface Size {
  width: number;
  height: number;
}

export interface PendingJump {
  conversationId: number;
  messageId: number;
}

export interface RecommendedGroupJoinRequest {
  id: number;
  groupId: number;
  extraMessage: string;
}

export interface RecommendedFriendRequest {
  id: number;
  userId: number;
  extraMessage: string;
}

export interface AppData {
  token: string | null;
  currentUser: User | null;
  accountSuspension: AccountSuspension | null;
  unreadCount: number;
  onlineCount: number;
  isOpen: boolean;
  isMinimized: boolean;
  isFullscreen: boolean;
  position: Point;
  minimizedPosition: Point;
  size: Size;
  activeConversationId: number | null;
  visibleConversationId: number | null;
  searchableConversationIds: number[];
  pendingJumpMessage: PendingJump | null;
  workspaceView: WorkspaceView;
  themeMode: ThemeMode;
  themeSettings: ThemeSettings;
  /** Step 0–4 of the interface font scale. */
  uiFontScale: number;
  layoutMode: LayoutMode;
  layoutModeSource: LayoutModeSource;
  browserNotificationMode: OnOff;
  soundNotificationMode: OnOff;
  mobileFeatureOrder: MobileFeatureId[];
  recommendedGroupJoinRequest: RecommendedGroupJoinRequest | null;
  recommendedFriendRequest: RecommendedFriendRequest | null;
  pendingBotId: number | null;
  pendingUserSpaceId: number | null;
  pendingPostId: number | null;
  pendingPostSourceUserSpaceId: number | null;
  pendingTeamupProfileId: number | null;
  pendingTaskId: number | null;
  pendingTaskCreateConversationId: number | null;
  chatTaskDetailId: number | null;
  pendingJuryRoute: string | null;
  pendingSettingsTab: string | null;
  pendingShop: boolean;
  shopFocusSku: string | null;
  pendingLevel: string | null;
  pendingRanking: string | null;
  taskCenterScope: string;
  levelTab: string;
  levelReturnView: WorkspaceView;
  rankingBoard: string;
  lastSeenAnnouncementId: number | null;
}

export interface AppActions {
  setSession(token: string, user: User): void;
  setCurrentUser(user: User | null): void;
  setAccountSuspension(suspension: AccountSuspension | null): void;
  logout(): void;
  setUnreadCount(count: number): void;
  incrementUnread(): void;
  setOnlineCount(count: number): void;
  setActiveConversationId(id: number | null): void;
  setActiveConversationIdOnly(id: number | null): void;
  setVisibleConversationId(id: number | null): void;
  setSearchableConversationIds(ids: readonly unknown[]): void;
  requestJumpToMessage(conversationId: number, messageId: number): void;
  clearPendingJumpMessage(messageId?: number): void;
  setWorkspaceView(view: WorkspaceView): void;
  setLayoutMode(mode: LayoutMode): void;
  toggleLayoutMode(): void;
  toggleThemeMode(): void;
  setThemeMode(mode: ThemeMode): void;
  updateThemeSettings(partial: Partial<ThemeSettings>): void;
  resetThemeSettings(): void;
  setUiFontScale(step: number): void;
  setBrowserNotificationMode(mode: OnOff): void;
  setSoundNotificationMode(mode: OnOff): void;
  setMobileFeatureOrder(order: readonly unknown[]): void;
  openWindow(): void;
  closeWindow(): void;
  minimizeWindow(): void;
  restoreWindow(): void;
  toggleFullscreen(): void;
  setWindowPosition(position: Point): void;
  setMinimizedPosition(position: Point): void;
  setWindowSize(size: Size): void;
  openRecommendedGroupJoinRequest(groupId: number, message?: string | null): void;
  closeRecommendedGroupJoinRequest(): void;
  openRecommendedFriendRequest(userId: number, message?: string | null): void;
  closeRecommendedFriendRequest(): void;
  openUserSpace(userId: number): void;
  clearPendingUserSpaceId(userId?: number): void;
  openPost(postId: number, sourceUserSpaceId?: number | null): void;
  clearPendingPostId(postId?: number): void;
  openBot(botId: number): void;
  clearPendingBotId(botId?: number): void;
  openTeamupProfile(id: number): void;
  clearPendingTeamupProfileId(id?: number): void;
  openTaskCenter(scope?: string): void;
  setTaskCenterScope(scope: string): void;
  openTask(id: number): void;
  clearPendingTaskId(id?: number): void;
  openTaskComposer(conversationId: number): void;
  clearPendingTaskCreateConversationId(conversationId?: number): void;
  openChatTaskDetail(id: number): void;
  closeChatTaskDetail(): void;
  openJury(route?: string | null): void;
  clearPendingJuryRoute(): void;
  openSettingsTab(tab: string): void;
  clearPendingSettingsTab(): void;
  openShop(): void;
  openShopItem(sku: string): void;
  clearPendingShop(): void;
  clearShopFocusSku(sku?: string): void;
  openLevel(tab?: string): void;
  closeLevel(): void;
  clearPendingLevel(): void;
  openRanking(board?: string): void;
  clearPendingRanking(): void;
  setRankingBoard(board: string): void;
  setLevelTab(tab: string): void;
  setLastSeenAnnouncementId(id: number): void;
}

export type AppState = AppData & AppActions;

export const DEFAULT_POSITION: Point = { x: 64, y: 64 };
export const DEFAULT_SIZE: Size = { width: 980, height: 680 };
export const MIN_WINDOW_SIZE: Size = { width: 360, height: 520 };
export const FONT_SCALE_FACTORS = [0.88, 1, 1.08, 1.16, 1.26] as const;

/** Views the mobile layout has no room for. */
export const DESKTOP_ONLY_VIEWS: readonly WorkspaceView[] = ['jury', 'shop', 'level', 'ranking'];
