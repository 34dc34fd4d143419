import type { MouseEvent, ReactNode } from 'react';
import type { Member, Message } from '../../core/records/types';
import type { ForwardBundle } from './forwardBundle';
import type { ComponentInteraction } from './markup/components';
import type { MessageKind } from './messageKind';
import type { JsonObject } from './guards';

/** Kinds whose cards belong to the community features; they are drawn through `renderFeatureCard`. */
export type FeatureKind = Extract<MessageKind, 'poll' | 'red_packet' | 'gift' | 'file' | 'task_card' | 'task_event'>;

/** What a message body needs from its surroundings; every member is optional. */
export interface MessageRenderContext {
  currentUserId?: number | null;
  /** The current user's role in the conversation. */
  myRole?: string;
  isGroup?: boolean;
  membersById?: ReadonlyMap<number, Member>;
  /** Whether the current user already belongs to a conversation (group cards). */
  isInConversation?(conversationId: number): boolean;
  /** Local copy of a picture that a pending own message has just uploaded. */
  localPreviewOf?(address: string): string | undefined;
  /** Draws the card of a community feature; the body shows a one-line chip when it returns nothing. */
  renderFeatureCard?(kind: FeatureKind, message: Message): ReactNode;

  onOpenImages?(images: string[], index: number, message: Message): void;
  onImageContextMenu?(address: string, event: MouseEvent, message: Message): void;
  onOpenBundle?(bundle: ForwardBundle, message: Message): void;
  /** Clicking a quote asks the timeline to jump to the quoted message. */
  onJumpToMessage?(messageId: number): void;
  /** A bot button of the callback kind was clicked. */
  onBotCallback?(interaction: ComponentInteraction, message: Message): void;
  /** A bot button of the input kind puts its value at the start of the composer. */
  onComposerInsert?(value: string): void;
  onOpenProfile?(userId: number): void;
  onOpenGroup?(conversationId: number): void;
  /** Accepts the invitation of a group card; the promise settles when the request is done. */
  onJoinGroup?(card: JsonObject): Promise<unknown>;
  onOpenPost?(postId: number, card: JsonObject): void;
  onOpenBot?(botId: number, userId: number): void;
  onOpenUserSpace?(userId: number): void;
  onOpenTeamup?(profileId: number, userId: number): void;
  onOpenTask?(taskId: number): void;
}

export const EMPTY_CONTEXT: MessageRenderContext = Object.freeze({});
