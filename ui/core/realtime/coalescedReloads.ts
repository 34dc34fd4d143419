import { RELOAD_COALESCE_MS } from './constants';
import type { RealtimeTimers } from './timers';

/**
 * Runs each keyed reload once, 150 ms after the first request for it; requests that arrive in
 * that window join the pending one.
 */
export class CoalescedReloads {
  private readonly pending = new Map<string, unknown>();

  constructor(private readonly timers: RealtimeTimers) {}

  request(key: string, reload: () => void): void {
    if (this.pending.has(key)) return;
    const handle = this.timers.setTimeout(() => {
      this.pending.delete(key);
      reload();
    }, RELOAD_COALESCE_MS);
    this.pending.set(key, handle);
  }

  cancelAll(): void {
    for (const handle of this.pending.values()) this.timers.clearTimeout(handle);
    this.pending.clear();
  }

  get pendingCount(): number {
    return this.pending.size;
  }
}
