// Navigation requests between screens: one screen asks, the target screen consumes and clears.
import { DESKTOP_ONLY_VIEWS, type AppActions, type AppData } from './appState';

export type Patch = (update: Partial<AppData> | ((state: AppData) => Partial<AppData> | null)) => void;

type NavigationActions = Pick<
  AppActions,
  | 'openRecommendedGroupJoinRequest'
  | 'closeRecommendedGroupJoinRequest'
  | 'openRecommendedFriendRequest'
  | 'closeRecommendedFriendRequest'
  | 'openUserSpace'
  | 'clearPendingUserSpaceId'
  | 'openPost'
  | 'clearPendingPostId'
  | 'openBot'
  | 'clearPendingBotId'
  | 'openTeamupProfile'
  | 'clearPendingTeamupProfileId'
  | 'openTaskCenter'
  | 'setTaskCenterScope'
  | 'openTask'
  | 'clearPendingTaskId'
  | 'openTaskComposer'
  | 'clearPendingTaskCreateConversationId'
  | 'openChatTaskDetail'
  | 'closeChatTaskDetail'
  | 'openJury'
  | 'clearPendingJuryRoute'
  | 'openSettingsTab'
  | 'clearPendingSettingsTab'
  | 'openShop'
  | 'openShopItem'
  | 'clearPendingShop'
  | 'clearShopFocusSku'
  | 'openLevel'
  | 'closeLevel'
  | 'clearPendingLevel'
  | 'openRanking'
  | 'clearPendingRanking'
  | 'setRankingBoard'
  | 'setLevelTab'
>;

type PendingKey = {
  [K in keyof AppData]: AppData[K] extends number | string | null ? (null extends AppData[K] ? K : never) : never;
}[keyof AppData];

/** Clears a pending member when no id is given or the id matches. */
function clearIfMatches(patch: Patch, key: PendingKey, id?: number | string): void {
  patch((s) => (id === undefined || s[key] === id ? { [key]: null } : null));
}

const isMobile = (s: AppData) => s.layoutMode === 'mobile';

export function navigationActions(patch: Patch, now: () => number): NavigationActions {
  return {
    openRecommendedGroupJoinRequest: (groupId, message) =>
      patch({ isOpen: true, recommendedGroupJoinRequest: { id: now(), groupId, extraMessage: (message ?? '').trim() } }),
    closeRecommendedGroupJoinRequest: () => patch({ recommendedGroupJoinRequest: null }),
    openRecommendedFriendRequest: (userId, message) =>
      patch({ isOpen: true, recommendedFriendRequest: { id: now(), userId, extraMessage: (message ?? '').trim() } }),
    closeRecommendedFriendRequest: () => patch({ recommendedFriendRequest: null }),

    openUserSpace: (userId) =>
      patch((s) => ({ isOpen: true, pendingUserSpaceId: userId, ...(isMobile(s) ? {} : { workspaceView: 'posts' }) })),
    clearPendingUserSpaceId: (id) => clearIfMatches(patch, 'pendingUserSpaceId', id),
    openPost: (postId, sourceUserSpaceId = null) =>
      patch((s) => ({
        isOpen: true,
        pendingPostId: postId,
        pendingPostSourceUserSpaceId: sourceUserSpaceId,
        ...(isMobile(s) ? {} : { workspaceView: 'posts' }),
      })),
    clearPendingPostId: (id) =>
      patch((s) =>
        id === undefined || s.pendingPostId === id ? { pendingPostId: null, pendingPostSourceUserSpaceId: null } : null,
      ),
    openBot: (botId) =>
      patch((s) => ({ isOpen: true, pendingBotId: botId, ...(isMobile(s) ? {} : { workspaceView: 'bots' }) })),
    clearPendingBotId: (id) => clearIfMatches(patch, 'pendingBotId', id),

    openTeamupProfile: (id) => patch({ isOpen: true, workspaceView: 'teamup', pendingTeamupProfileId: id }),
    clearPendingTeamupProfileId: (id) => clearIfMatches(patch, 'pendingTeamupProfileId', id),
    openTaskCenter: (scope = 'assigned') => patch({ isOpen: true, workspaceView: 'tasks', taskCenterScope: scope }),
    setTaskCenterScope: (scope) => patch({ taskCenterScope: scope }),
    openTask: (id) => patch({ isOpen: true, workspaceView: 'tasks', pendingTaskId: id }),
    clearPendingTaskId: (id) => clearIfMatches(patch, 'pendingTaskId', id),
    openTaskComposer: (conversationId) => patch({ pendingTaskCreateConversationId: conversationId }),
    clearPendingTaskCreateConversationId: (id) => clearIfMatches(patch, 'pendingTaskCreateConversationId', id),
    openChatTaskDetail: (id) => patch({ chatTaskDetailId: id }),
    closeChatTaskDetail: () => patch({ chatTaskDetailId: null }),

    openJury: (route) => patch((s) => (isMobile(s) ? null : { workspaceView: 'jury', pendingJuryRoute: route ?? null })),
    clearPendingJuryRoute: () => patch({ pendingJuryRoute: null }),
    openSettingsTab: (tab) => patch((s) => (isMobile(s) ? null : { workspaceView: 'settings', pendingSettingsTab: tab })),
    clearPendingSettingsTab: () => patch({ pendingSettingsTab: null }),

    openShop: () => patch((s) => (isMobile(s) ? { pendingShop: true } : { workspaceView: 'shop' })),
    openShopItem: (sku) =>
      patch((s) => (isMobile(s) ? { pendingShop: true, shopFocusSku: sku } : { workspaceView: 'shop', shopFocusSku: sku })),
    clearPendingShop: () => patch({ pendingShop: false }),
    clearShopFocusSku: (sku) => clearIfMatches(patch, 'shopFocusSku', sku),

    openLevel: (tab = 'me') =>
      patch((s) => {
        if (tab === 'board') {
          return isMobile(s) ? { pendingRanking: 'level' } : { workspaceView: 'ranking', rankingBoard: 'level' };
        }
        if (isMobile(s)) return { pendingLevel: tab };
        return {
          workspaceView: 'level',
          levelTab: tab,
          levelReturnView: s.workspaceView === 'level' ? s.levelReturnView : s.workspaceView,
        };
      }),
    closeLevel: () =>
      patch((s) =>
        s.workspaceView === 'level'
          ? { workspaceView: s.levelReturnView === 'level' ? 'chat' : s.levelReturnView }
          : null,
      ),
    clearPendingLevel: () => patch({ pendingLevel: null }),
    openRanking: (board) =>
      patch((s) => {
        const chosen = board ?? s.rankingBoard;
        return isMobile(s) ? { pendingRanking: chosen } : { workspaceView: 'ranking', rankingBoard: chosen };
      }),
    clearPendingRanking: () => patch({ pendingRanking: null }),
    setRankingBoard: (board) => patch({ rankingBoard: board }),
    setLevelTab: (tab) => patch({ levelTab: tab }),
  };
}

/** Leaving the desktop layout closes the views the mobile layout cannot show. */
export function viewForLayout(view: AppData['workspaceView'], layout: AppData['layoutMode']): AppData['workspaceView'] {
  return layout === 'mobile' && DESKTOP_ONLY_VIEWS.includes(view) ? 'chat' : view;
}
