// The alerts of the signed-in interface: sounds, desktop notifications and Dock attention for
// what arrives over the live connection.
import { effectiveMessageSetting } from '../../core/realtime/conversationList';
import type { FreshMessage, MembershipChange } from '../../core/realtime/hooks';
import type { Conversation, Message } from '../../core/records/types';
import { planMessageAlert, type MessageAlert } from './alertRules';
import type { SoundSlot } from './soundSlots';

/** The members of the app state the alerts read. */
export interface AlertState {
  currentUserId: number | null;
  visibleConversationId: number | null;
  isOpen: boolean;
  isMinimized: boolean;
  browserNotificationMode: 'on' | 'off';
}

export interface AlertsDeps {
  state: () => AlertState;
  /** The page's visibility state is "visible". */
  pageVisible: () => boolean;
  playAlert: (slot: SoundSlot) => Promise<void>;
  notifications: {
    isPermissionGranted: () => Promise<boolean>;
    send: (options: { title: string; body: string }) => Promise<void>;
  };
  requestAttention: () => void;
  conversationById: (conversationId: number) => Conversation | undefined;
}

export class Alerts {
  private connectedOnce = false;

  constructor(private readonly deps: AlertsDeps) {}

  /** Sound and desktop notification for a new message; returns what was raised (null: nothing). */
  alertForMessage(message: Message, conversation: Conversation | undefined): MessageAlert | null {
    const state = this.deps.state();
    const plan = planMessageAlert({
      message,
      conversation,
      currentUserId: state.currentUserId,
      visibleConversationId: state.visibleConversationId,
      interfaceShown: state.isOpen && !state.isMinimized && this.deps.pageVisible(),
    });
    if (!plan) return null;
    void this.deps.playAlert(plan.slot);
    if (state.browserNotificationMode === 'on') void this.notify(plan);
    return plan;
  }

  private async notify(plan: MessageAlert): Promise<void> {
    try {
      // Permission is asked for only from the settings screen; without it nothing is shown.
      if (await this.deps.notifications.isPermissionGranted()) {
        await this.deps.notifications.send({ title: plan.title, body: plan.body });
      }
    } catch {
      // notification failures stay silent
    }
  }

  /** A fresh message from the live connection: alerts, and Dock attention for notifying conversations. */
  onFreshMessage(fresh: FreshMessage): void {
    if (fresh.setting === 'ignore') return;
    const { currentUserId } = this.deps.state();
    if (currentUserId === null || fresh.message.sender_id === currentUserId) return;
    this.alertForMessage(fresh.message, fresh.conversation);
    // Independent of the alert's own visibility check: the shell decides about its window.
    if (fresh.setting === 'notify') this.deps.requestAttention();
  }

  alertMemberJoined(conversation: Conversation | undefined): void {
    if (effectiveMessageSetting(conversation) === 'notify') void this.deps.playAlert('join');
  }

  alertMemberLeft(conversation: Conversation | undefined): void {
    if (effectiveMessageSetting(conversation) === 'notify') void this.deps.playAlert('leave');
  }

  onMembershipChange(change: MembershipChange, conversationId: number): void {
    const conversation = this.deps.conversationById(conversationId);
    if (change === 'join') this.alertMemberJoined(conversation);
    else this.alertMemberLeft(conversation);
  }

  /** The live connection opened; only the first time after the interface loaded plays "start". */
  alertConnected(): void {
    if (this.connectedOnce) return;
    this.connectedOnce = true;
    void this.deps.playAlert('start');
  }
}
