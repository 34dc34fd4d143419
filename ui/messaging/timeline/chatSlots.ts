// How the chat column's parts reach each other: the composer under the timeline, and the
// features (profile card, reports, group to-do, feature cards) the timeline hands work to.
import type { ComponentType } from 'react';
import type { Conversation, Member, Message } from '../../core/records/types';
import type { MessageRenderContext } from '../content/renderContext';

/** The reply the composer starts from "引用". */
export interface QuoteDraft {
  message_id: number;
  sender_id: number | null;
  sender_name: string;
  preview: string;
  type: string;
  content: string;
  created_at: string | null;
}

export interface MentionTarget {
  user_id: number;
  name: string;
}

/** What the column and the timeline call on the composer. */
export interface ComposerHandle {
  insertQuote(quote: QuoteDraft, mention?: MentionTarget): void;
  insertMention(member: Member): void;
  insertTextAtStart(text: string): void;
  stageFiles(files: File[]): void;
  focus(): void;
}

/** What the column gives the composer. */
export interface ComposerSlotProps {
  conversationId: number;
  conversation: Conversation | undefined;
  /** The composer hands over its operations (null when it goes away). */
  bindHandle(handle: ComposerHandle | null): void;
  /** Called before each send: the timeline follows the newest message again. */
  scrollToLatest(): void;
  /** The column's error strip; null clears it. */
  showError(text: string | null): void;
}

/** The timeline's operations for the chat column. */
export interface TimelineHandle {
  jumpToMessage(messageId: number): void;
  scrollToLatest(): void;
  getMessages(): readonly Message[];
}

/** Hooks of other features; each is optional and its menu entry or action is absent without it. */
export interface TimelineExtensions {
  openProfile?(userId: number, anchor: HTMLElement | null, conversationId: number): void;
  openReport?(message: Message, title: string): void;
  todo?: {
    isTodo(message: Message, conversation: Conversation | undefined): boolean;
    toggle(message: Message, conversation: Conversation | undefined): Promise<void>;
  };
  renderFeatureCard?: MessageRenderContext['renderFeatureCard'];
}

let composer: ComponentType<ComposerSlotProps> | null = null;
const extensions: TimelineExtensions = {};

/** The composer registers itself once; the column draws it under the timeline. */
export function registerComposer(component: ComponentType<ComposerSlotProps>): void {
  composer = component;
}

export function registeredComposer(): ComponentType<ComposerSlotProps> | null {
  return composer;
}

export function registerTimelineExtensions(partial: TimelineExtensions): void {
  Object.assign(extensions, partial);
}

export function timelineExtensions(): Readonly<TimelineExtensions> {
  return extensions;
}
