import { expireTyping, nextExpiry, noteTyping, stopTyping, typingText, type TypingMap, type TypingUser } from '../timeline/typingState';
import { createValueStore, useValueStore, type ValueStore } from './valueStore';

export type { TypingMap, TypingUser };

interface Clock {
  now(): number;
  setTimeout(callback: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

const realClock: Clock = {
  now: () => Date.now(),
  setTimeout: (callback, ms) => setTimeout(callback, ms),
  clearTimeout: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
};

/**
 * Who is typing in which conversation, page-wide (the list shows it for every conversation).
 * One timer runs until the earliest notice ends.
 */
export class TypingTracker {
  readonly store: ValueStore<TypingMap> = createValueStore<TypingMap>(new Map());
  private timer: unknown = null;

  constructor(private readonly clock: Clock = realClock) {}

  private settle(map: TypingMap): void {
    const live = expireTyping(map, this.clock.now());
    this.store.set(live);
    if (this.timer !== null) this.clock.clearTimeout(this.timer);
    this.timer = null;
    const next = nextExpiry(live);
    if (next !== null) this.timer = this.clock.setTimeout(() => this.settle(this.store.get()), Math.max(0, next - this.clock.now()));
  }

  noteTyping(conversationId: number, userId: number, name: string): void {
    this.settle(noteTyping(this.store.get(), conversationId, userId, name, this.clock.now()));
  }

  stopTyping(conversationId: number, userId: number): void {
    const current = this.store.get();
    const next = stopTyping(current, conversationId, userId);
    if (next !== current) this.settle(next);
  }

  typingIn(conversationId: number): readonly TypingUser[] {
    return this.store.get().get(conversationId) ?? [];
  }

  clear(): void {
    this.settle(new Map());
  }
}

/** The list's stand-in for the preview while someone types, or null. */
export function typingPreview(type: string | undefined, users: readonly TypingUser[]): string | null {
  if (users.length === 0) return null;
  if (type !== 'group') return '对方正在输入…';
  return `${typingText(users.map((user) => user.name))}…`;
}

/** The page's tracker, fed by the live connection. */
export const typingTracker = new TypingTracker();

export function useTypingMap(): TypingMap {
  return useValueStore(typingTracker.store);
}
