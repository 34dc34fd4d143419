import type { QueryClient } from '@tanstack/react-query';
import type { Conversation, Message, MessageSetting } from '../records/types';
import { eventMatches, type RealtimeEvent } from './eventTypes';
import { HookList, rethrowLater } from './hookList';

/** What a feature handler may use while an event is applied. */
export interface RealtimeHandlerContext {
  queryClient: QueryClient;
  currentUserId: number | null;
  /** Coalesced invalidation of the conversation list. */
  reloadConversationList(): void;
  /** Coalesced invalidation of the member lists of one conversation. */
  reloadMembers(conversationId: number): void;
}

export type RealtimeFeatureHandler = (event: RealtimeEvent, context: RealtimeHandlerContext) => void;

/** A live message that the user has not seen yet; the alerts decide what to do with it. */
export interface FreshMessage {
  message: Message & { id: number; conversation_id: number };
  /** The list entry, or undefined when the conversation is not in the list (yet). */
  conversation: Conversation | undefined;
  setting: MessageSetting;
}

export type MembershipChange = 'join' | 'leave';

/**
 * Points where feature modules plug into the central handler. Each registration returns its
 * removal. Registrations live for the page, across reconnections and sign-ins.
 */
export class RealtimeHooks {
  /** Feature rows of the catalogue, applied after the core rows and before the bus. */
  private handlers: Array<{ name: string; handler: RealtimeFeatureHandler }> = [];
  /** A fresh incoming message: sounds, desktop notification, Dock attention. */
  readonly freshMessage: HookList<[FreshMessage]>;
  /** Each successful open of the socket (the start sound plays once per page load). */
  readonly connectionOpened: HookList<[]>;
  /** A member joined or left a conversation whose messages the user is alerted to. */
  readonly membershipSound: HookList<[MembershipChange, number]>;
  /** A `message.created` echo: the outbox swaps its pending copy with the same `client_nonce`. */
  readonly messageEcho: HookList<[Message]>;
  /** After a reconnection: refresh caches of features that follow events (red packets, gifts, intimacy, group details, files, to-dos). */
  readonly resynchronised: HookList<[QueryClient]>;

  constructor(private readonly onError: (error: unknown) => void = rethrowLater) {
    this.freshMessage = new HookList(onError);
    this.connectionOpened = new HookList(onError);
    this.membershipSound = new HookList(onError);
    this.messageEcho = new HookList(onError);
    this.resynchronised = new HookList(onError);
  }

  /**
   * Registers a handler for a canonical type, a type as sent, or a family ("jury.*").
   * Handlers run in registration order.
   */
  handle(name: string, handler: RealtimeFeatureHandler): () => void {
    const entry = { name, handler };
    this.handlers = [...this.handlers, entry];
    return () => {
      this.handlers = this.handlers.filter((other) => other !== entry);
    };
  }

  runHandlers(event: RealtimeEvent, context: RealtimeHandlerContext): void {
    for (const { name, handler } of this.handlers) {
      if (!eventMatches(event, name)) continue;
      try {
        handler(event, context);
      } catch (error) {
        this.onError(error);
      }
    }
  }
}

/** The hooks of the page. */
export const realtimeHooks = new RealtimeHooks();
