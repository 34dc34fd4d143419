import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createConfirmRetry } from './confirmRetry';

function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((r) => (resolve = r));
  return { promise, resolve };
}

describe('createConfirmRetry', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('retries every 5 s after a "not yet" answer and stops on success', async () => {
    const answers = [true, true, false];
    const attempt = vi.fn(async () => answers.shift() ?? false);
    const retry = createConfirmRetry(attempt);
    await retry.run();
    expect(retry.isRetrying()).toBe(true);
    await vi.advanceTimersByTimeAsync(4_999);
    expect(attempt).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(attempt).toHaveBeenCalledTimes(2);
    await vi.advanceTimersByTimeAsync(5_000);
    expect(attempt).toHaveBeenCalledTimes(3);
    expect(retry.isRetrying()).toBe(false);
    await vi.advanceTimersByTimeAsync(20_000);
    expect(attempt).toHaveBeenCalledTimes(3);
  });

  it('skips a tick while an attempt is still in flight', async () => {
    const slow = deferred<boolean>();
    const attempt = vi.fn().mockResolvedValueOnce(true).mockReturnValueOnce(slow.promise).mockResolvedValue(false);
    const retry = createConfirmRetry(attempt);
    await retry.run();
    await vi.advanceTimersByTimeAsync(5_000);
    expect(attempt).toHaveBeenCalledTimes(2);
    await vi.advanceTimersByTimeAsync(10_000);
    await retry.run();
    expect(attempt).toHaveBeenCalledTimes(2);
    slow.resolve(true);
    await vi.advanceTimersByTimeAsync(5_000);
    expect(attempt).toHaveBeenCalledTimes(3);
    expect(retry.isRetrying()).toBe(false);
  });

  it('a thrown attempt stops the retries', async () => {
    const attempt = vi.fn().mockResolvedValueOnce(true).mockRejectedValueOnce(new Error('boom'));
    const retry = createConfirmRetry(attempt);
    await retry.run();
    await vi.advanceTimersByTimeAsync(5_000);
    expect(retry.isRetrying()).toBe(false);
    await vi.advanceTimersByTimeAsync(15_000);
    expect(attempt).toHaveBeenCalledTimes(2);
  });

  it('stop() disowns an attempt in flight so its answer restarts nothing', async () => {
    const slow = deferred<boolean>();
    let current: (() => boolean) | null = null;
    const retry = createConfirmRetry((isCurrent) => {
      current = isCurrent;
      return slow.promise;
    });
    const running = retry.run();
    retry.stop();
    slow.resolve(true);
    await running;
    expect(current!()).toBe(false);
    expect(retry.isRetrying()).toBe(false);
  });
});
