// The account check of the forgotten-password dialog: only well-formed names, 500 ms after typing stops.
import { hasValidUsernameChars, USERNAME_MIN } from './credentials';

export const LOOKUP_DELAY_MS = 500;
export const LOOKUP_INVALID_MESSAGE = '账号仅可使用英文字母、数字、下划线、点和短横线。';

/** The trimmed name when it is worth looking up, else null. */
export function lookupCandidate(name: string): string | null {
  const trimmed = name.trim();
  return [...trimmed].length >= USERNAME_MIN && hasValidUsernameChars(trimmed) ? trimmed : null;
}

/** True when the typed name has characters the pattern refuses (the dialog says so). */
export function lookupNameInvalid(name: string): boolean {
  const trimmed = name.trim();
  return trimmed !== '' && !hasValidUsernameChars(trimmed);
}

export interface LookupScheduler {
  /** Every change of the name cancels the pending lookup and maybe schedules a new one. */
  update(name: string): void;
  cancel(): void;
}

export function createLookupScheduler(
  run: (name: string) => void,
  timers: { setTimeout: (callback: () => void, ms: number) => unknown; clearTimeout: (handle: unknown) => void } = {
    setTimeout: (callback, ms) => globalThis.setTimeout(callback, ms),
    clearTimeout: (handle) => globalThis.clearTimeout(handle as ReturnType<typeof setTimeout>),
  },
): LookupScheduler {
  let pending: unknown = null;
  const cancel = () => {
    if (pending !== null) timers.clearTimeout(pending);
    pending = null;
  };
  return {
    update(name) {
      cancel();
      const candidate = lookupCandidate(name);
      if (candidate === null) return;
      pending = timers.setTimeout(() => {
        pending = null;
        run(candidate);
      }, LOOKUP_DELAY_MS);
    },
    cancel,
  };
}
