// The page's alerts, wired to the app state, the shell and the live connection's hooks.
import { realtimeHooks, type RealtimeHooks } from '../../core/realtime/hooks';
import { findConversation } from '../../core/realtime/conversationList';
import { queryClient } from '../../core/state/queryClient';
import { queryKeys } from '../../core/state/queryKeys';
import { selectCurrentUserId, useAppStore } from '../../core/state/store';
import { invokeCommand } from '../../desktop/shell/commands';
import { isDesktopShell } from '../../desktop/shell/host';
import { isPermissionGranted, sendNotification } from '../../desktop/shell/notifications';
import { isFocused, requestUserAttention } from '../../desktop/shell/window';
import { Alerts } from './alerts';
import { AttentionRequester } from './attention';
import { soundPlayer } from './pageSounds';
import type { SoundSlot } from './soundSlots';

const hasDocument = () => typeof document !== 'undefined';

const attention = new AttentionRequester({
  isDesktop: isDesktopShell,
  documentActive: () => hasDocument() && document.hasFocus() && document.visibilityState === 'visible',
  now: () => Date.now(),
  flashTray: () => invokeCommand('flash_tray_for_message'),
  isWindowFocused: isFocused,
  requestUserAttention,
});

export const pageAlerts = new Alerts({
  state: () => {
    const state = useAppStore.getState();
    return {
      currentUserId: selectCurrentUserId(state),
      visibleConversationId: state.visibleConversationId,
      isOpen: state.isOpen,
      isMinimized: state.isMinimized,
      browserNotificationMode: state.browserNotificationMode,
    };
  },
  pageVisible: () => !hasDocument() || document.visibilityState === 'visible',
  playAlert: (slot) => soundPlayer.playAlert(slot),
  notifications: { isPermissionGranted, send: sendNotification },
  requestAttention: () => attention.request(),
  conversationById: (id) => findConversation(queryClient.getQueryData(queryKeys.conversations()), id),
});

export const playAlert = (slot: SoundSlot) => soundPlayer.playAlert(slot);
export const previewSound = (slot: SoundSlot) => soundPlayer.previewSound(slot);
export const requestAttention = () => attention.request();
export const alertForMessage: Alerts['alertForMessage'] = (message, conversation) =>
  pageAlerts.alertForMessage(message, conversation);
export const alertMemberJoined: Alerts['alertMemberJoined'] = (conversation) => pageAlerts.alertMemberJoined(conversation);
export const alertMemberLeft: Alerts['alertMemberLeft'] = (conversation) => pageAlerts.alertMemberLeft(conversation);
export const alertConnected = () => pageAlerts.alertConnected();

let uninstall: (() => void) | null = null;

/**
 * Hooks the alerts onto the live connection for the life of the page (call once, before the
 * connection first opens, so that the start sound is not missed). Calling it again does nothing.
 */
export function installAlerts(hooks: RealtimeHooks = realtimeHooks): () => void {
  if (uninstall) return uninstall;
  const removers = [
    hooks.freshMessage.add((fresh) => pageAlerts.onFreshMessage(fresh)),
    hooks.membershipSound.add((change, conversationId) => pageAlerts.onMembershipChange(change, conversationId)),
    hooks.connectionOpened.add(() => pageAlerts.alertConnected()),
  ];
  uninstall = () => {
    for (const remove of removers) remove();
    uninstall = null;
  };
  return uninstall;
}
