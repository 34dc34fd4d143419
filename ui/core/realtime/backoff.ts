import { RECONNECT_BASE_MS, RECONNECT_JITTER_MS, RECONNECT_MAX_MS } from './constants';

/**
 * Delay before reconnection attempt `attempt` (0 = first since the last successful open).
 * `random` returns a number in [0, 1).
 */
export function reconnectDelay(attempt: number, random: () => number): number {
  const base = Math.min(RECONNECT_BASE_MS * 2 ** Math.max(0, attempt), RECONNECT_MAX_MS);
  const r = random();
  const unit = Number.isFinite(r) ? Math.min(Math.max(r, 0), 0.999999) : 0;
  return base + Math.floor(unit * RECONNECT_JITTER_MS);
}
