// Confirmation of a code posted as a CCW comment: the server answers 404 until it has seen the
// comment, so the client asks again every few seconds, never with two requests in flight.

export const CONFIRM_RETRY_MS = 5_000;

export interface IntervalTimers {
  setInterval(callback: () => void, ms: number): unknown;
  clearInterval(handle: unknown): void;
}

const browserTimers: IntervalTimers = {
  setInterval: (callback, ms) => globalThis.setInterval(callback, ms),
  clearInterval: (handle) => globalThis.clearInterval(handle as ReturnType<typeof setInterval>),
};

/**
 * One confirmation attempt. It reports whether to keep retrying; `isCurrent` turns false once
 * the user has abandoned the attempt, so a late answer must not change what is shown.
 */
export type ConfirmAttempt = (isCurrent: () => boolean) => Promise<boolean>;

export interface ConfirmRetry {
  /** Runs an attempt now unless one is in flight; a "keep retrying" answer starts the timer. */
  run(): Promise<void>;
  /** Stops retrying and disowns any attempt in flight. */
  stop(): void;
  isRetrying(): boolean;
}

export function createConfirmRetry(
  attempt: ConfirmAttempt,
  options: { intervalMs?: number; timers?: IntervalTimers } = {},
): ConfirmRetry {
  const intervalMs = options.intervalMs ?? CONFIRM_RETRY_MS;
  const timers = options.timers ?? browserTimers;
  let handle: unknown = null;
  let inFlight = false;
  let generation = 0;

  const clearTimer = () => {
    if (handle !== null) timers.clearInterval(handle);
    handle = null;
  };

  const run = async (): Promise<void> => {
    if (inFlight) return;
    inFlight = true;
    const mine = generation;
    const isCurrent = () => mine === generation;
    let keepGoing = false;
    try {
      keepGoing = await attempt(isCurrent);
    } catch {
      keepGoing = false;
    } finally {
      inFlight = false;
    }
    if (!isCurrent()) return;
    if (!keepGoing) clearTimer();
    else if (handle === null) handle = timers.setInterval(() => void run(), intervalMs);
  };

  return {
    run,
    stop() {
      generation += 1;
      clearTimer();
    },
    isRetrying: () => handle !== null,
  };
}
