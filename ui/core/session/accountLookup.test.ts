import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createLookupScheduler, lookupCandidate, lookupNameInvalid } from './accountLookup';

describe('account lookup', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it.each<[string, string | null, boolean]>([
    ['ab', null, false],
    ['  ab  ', null, false],
    ['abc', 'abc', false],
    [' ada_l ', 'ada_l', false],
    ['ada l', null, true],
    ['阿达阿达', null, true],
    ['', null, false],
  ])('%j → candidate %j, invalid %s', (name, candidate, invalid) => {
    expect(lookupCandidate(name)).toBe(candidate);
    expect(lookupNameInvalid(name)).toBe(invalid);
  });

  it('looks up only 500 ms after the last keystroke', () => {
    const run = vi.fn();
    const scheduler = createLookupScheduler(run);
    for (const typed of ['a', 'ad', 'ada', 'ada_']) {
      scheduler.update(typed);
      vi.advanceTimersByTime(300);
    }
    expect(run).not.toHaveBeenCalled();
    vi.advanceTimersByTime(199);
    expect(run).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(run).toHaveBeenCalledExactlyOnceWith('ada_');
  });

  it('a name that becomes too short or invalid cancels the pending lookup', () => {
    const run = vi.fn();
    const scheduler = createLookupScheduler(run);
    scheduler.update('adam');
    scheduler.update('ad');
    scheduler.update('ada m');
    vi.advanceTimersByTime(2_000);
    expect(run).not.toHaveBeenCalled();
  });
});
