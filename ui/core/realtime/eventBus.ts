import type { RealtimeEvent } from './eventTypes';
import { HookList, rethrowLater } from './hookList';

export type RealtimeListener = (event: RealtimeEvent) => void;

/**
 * Delivers every event that passed the central handler to its subscribers in subscription
 * order. It outlives connections, so features subscribe once for the whole page.
 */
export class RealtimeEventBus {
  private readonly listeners: HookList<[RealtimeEvent]>;

  constructor(onListenerError: (error: unknown) => void = rethrowLater) {
    this.listeners = new HookList(onListenerError);
  }

  /** The result unsubscribes. */
  subscribe(listener: RealtimeListener): () => void {
    return this.listeners.add(listener);
  }

  emit(event: RealtimeEvent): void {
    this.listeners.run(event);
  }

  get size(): number {
    return this.listeners.size;
  }
}

/** The bus of the page. */
export const realtimeEventBus = new RealtimeEventBus();

export function subscribeRealtime(listener: RealtimeListener): () => void {
  return realtimeEventBus.subscribe(listener);
}
