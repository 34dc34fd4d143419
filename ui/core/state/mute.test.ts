import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../api/errors';
import { applyModerationStanding, applyMuteFromError, muteStore, setMuteState } from './mute';

const state = () => muteStore.getState();

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(Date.UTC(2024, 4, 1, 0, 0, 0));
  setMuteState(null);
});
afterEach(() => vi.useRealTimers());

describe('mute state', () => {
  it('keeps the previous reason for a time without one; clearing the time clears both', () => {
    setMuteState('2024-05-01T01:00:00Z', '刷屏');
    setMuteState('2024-05-01T02:00:00Z');
    expect(state()).toEqual({ mutedUntil: '2024-05-01T02:00:00Z', muteReason: '刷屏', isMuted: true });
    setMuteState(null, '别的');
    expect(state()).toEqual({ mutedUntil: null, muteReason: null, isMuted: false });
  });

  it('ends by timer half a second after the end time', () => {
    setMuteState('2024-05-01T00:01:00', 'r');
    vi.advanceTimersByTime(60_000 + 499);
    expect(state().isMuted).toBe(true);
    vi.advanceTimersByTime(1);
    expect(state().isMuted).toBe(false);
    expect(state().mutedUntil).toBe('2024-05-01T00:01:00');
  });

  it('a past end time does not mute', () => {
    setMuteState('2024-04-30T00:00:00Z', 'r');
    expect(state().isMuted).toBe(false);
  });

  it('waits through a mute longer than the longest timer', () => {
    setMuteState('2024-08-01T00:00:00Z');
    vi.advanceTimersByTime(2 ** 31 - 1);
    expect(state().isMuted).toBe(true);
    vi.advanceTimersByTime(92 * 86_400_000);
    expect(state().isMuted).toBe(false);
  });

  it('takes account_muted refusals and the standing', () => {
    expect(applyMuteFromError(new ApiError(403, { detail: { code: 'account_muted', muted_until: '2024-05-02T00:00:00Z', reason: '广告' } }))).toBe(true);
    expect(state()).toMatchObject({ muteReason: '广告', isMuted: true });
    expect(applyMuteFromError(new ApiError(403, { detail: { code: 'group_full' } }))).toBe(false);
    applyModerationStanding({ muted_until: null, mute_reason: null });
    expect(state().isMuted).toBe(false);
  });
});
