// The user's own mute: when it ends and why. Fed by the standing, `account_muted` refusals
// and the realtime moderation events; a timer flips it off when it ends.
import { useStore } from 'zustand';
import { createStore } from 'zustand/vanilla';
import { ApiError, apiErrorCode } from '../api/errors';
import { apiRequest } from '../api/request';
import { parseTime } from '../records/time';
import { queryKeys } from './queryKeys';

export interface MuteState {
  mutedUntil: string | null;
  muteReason: string | null;
  /** The end time is still ahead. */
  isMuted: boolean;
}

const MAX_TIMER_MS = 2 ** 31 - 1;
const SETTLE_MS = 500;

export const muteStore = createStore<MuteState>(() => ({ mutedUntil: null, muteReason: null, isMuted: false }));

let timer: ReturnType<typeof setTimeout> | undefined;

function mutedAt(until: string | null, now: number): boolean {
  const end = parseTime(until);
  return end !== null && end.getTime() > now;
}

function reevaluate(): void {
  clearTimeout(timer);
  timer = undefined;
  const { mutedUntil, isMuted } = muteStore.getState();
  const now = Date.now();
  const muted = mutedAt(mutedUntil, now);
  if (muted !== isMuted) muteStore.setState({ isMuted: muted });
  if (muted) {
    const end = parseTime(mutedUntil)!.getTime();
    timer = setTimeout(reevaluate, Math.min(end - now + SETTLE_MS, MAX_TIMER_MS));
  }
}

/** Sets the end time; without a reason the previous one stays; clearing the time clears both. */
export function setMuteState(until: string | null | undefined, reason?: string | null): void {
  const time = typeof until === 'string' && until !== '' ? until : null;
  if (time === null) {
    muteStore.setState({ mutedUntil: null, muteReason: null });
  } else {
    const muteReason = typeof reason === 'string' && reason !== '' ? reason : muteStore.getState().muteReason;
    muteStore.setState({ mutedUntil: time, muteReason });
  }
  reevaluate();
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

const text = (value: unknown) => (typeof value === 'string' ? value : null);

/** Takes the mute from an `account_muted` refusal; true when the error was one. */
export function applyMuteFromError(error: unknown): boolean {
  if (apiErrorCode(error) !== 'account_muted' || !(error instanceof ApiError) || !isRecord(error.detail)) return false;
  const record = isRecord(error.detail.detail) ? error.detail.detail : error.detail;
  setMuteState(text(record.muted_until), text(record.reason));
  return true;
}

/** Takes the mute from the user's standing (`muted_until`, `mute_reason`). */
export function applyModerationStanding(standing: unknown): void {
  if (!isRecord(standing)) return;
  setMuteState(text(standing.muted_until), text(standing.mute_reason));
}

/** Cache entry of the user's own standing: fresh for 5 minutes, not retried. */
export function moderationMeQuery() {
  return {
    queryKey: queryKeys.moderationMe(),
    queryFn: async () => {
      const standing = await apiRequest('/moderation/me');
      applyModerationStanding(standing);
      return standing;
    },
    staleTime: 5 * 60_000,
    retry: false,
  } as const;
}

export function useMuteState<T>(selector: (state: MuteState) => T): T {
  return useStore(muteStore, selector);
}
