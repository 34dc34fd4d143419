import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { TOAST_EXIT_MS, clearToasts, pauseToast, pushToast, resumeToast, toast, toastStore, updateToast } from './toastStore';

const visible = () => toastStore.getState().toasts.filter((t) => !t.leaving);
const all = () => toastStore.getState().toasts;

beforeEach(() => {
  vi.useFakeTimers();
  clearToasts();
});
afterEach(() => {
  clearToasts();
  vi.useRealTimers();
});

describe('short notices', () => {
  it('merges an equal notice into one with a repeat count and restarts its time', () => {
    toast.error('发送失败');
    vi.advanceTimersByTime(3000);
    toast.error('发送失败');
    expect(visible()).toHaveLength(1);
    expect(visible()[0].repeat).toBe(2);
    vi.advanceTimersByTime(3000);
    expect(visible()).toHaveLength(1);
    vi.advanceTimersByTime(1000);
    expect(visible()).toHaveLength(0);
    vi.advanceTimersByTime(TOAST_EXIT_MS);
    expect(all()).toHaveLength(0);
  });

  it('keys identity on tone and message, or on the given id', () => {
    toast.error('同样的话');
    toast.info('同样的话');
    pushToast({ id: 'download', message: '开始' });
    pushToast({ id: 'download', message: '进行中', tone: 'success' });
    expect(visible().map((t) => [t.message, t.repeat])).toEqual([
      ['同样的话', 1],
      ['同样的话', 1],
      ['进行中', 2],
    ]);
  });

  it('never merges notices pushed with merge false', () => {
    toast.info('正在下载', { merge: false });
    toast.info('正在下载', { merge: false });
    expect(visible()).toHaveLength(2);
  });

  it('shows at most three: a fourth starts the exit of the oldest', () => {
    for (const m of ['一', '二', '三', '四']) toast.info(m);
    expect(visible().map((t) => t.message)).toEqual(['二', '三', '四']);
    expect(all().find((t) => t.message === '一')?.leaving).toBe(true);
    vi.advanceTimersByTime(TOAST_EXIT_MS);
    expect(all()).toHaveLength(3);
  });

  it.each<[Parameters<typeof pushToast>[0], number]>([
    [{ message: 'i', tone: 'info' }, 2500],
    [{ message: 's', tone: 'success' }, 2500],
    [{ message: 'w', tone: 'warning' }, 4000],
    [{ message: 'e', tone: 'error' }, 4000],
    [{ message: 'a', tone: 'info', actions: [{ label: '看看', onClick: () => undefined }] }, 6000],
    [{ message: 'b', tone: 'success', duration: 7000, actions: [{ label: '看看', onClick: () => undefined }] }, 7000],
    [{ message: 'c', tone: 'info', duration: 600_000 }, 600_000],
  ])('display time of %j', (input, ms) => {
    pushToast(input);
    vi.advanceTimersByTime(ms - 1);
    expect(visible()).toHaveLength(1);
    vi.advanceTimersByTime(1);
    expect(visible()).toHaveLength(0);
  });

  it('hovering pauses the display time', () => {
    toast.success('已收藏');
    const key = visible()[0].key;
    vi.advanceTimersByTime(2000);
    pauseToast(key);
    vi.advanceTimersByTime(60_000);
    expect(visible()).toHaveLength(1);
    resumeToast(key);
    vi.advanceTimersByTime(499);
    expect(visible()).toHaveLength(1);
    vi.advanceTimersByTime(1);
    expect(visible()).toHaveLength(0);
  });

  it('updates a notice in place and dismisses it by identity', () => {
    const id = toast.info('正在下载「a」', { subtitle: '准备中…', duration: 600_000, merge: false });
    updateToast(id, { subtitle: '50% · 1 KB / 2 KB' });
    expect(visible()[0].subtitle).toBe('50% · 1 KB / 2 KB');
    toast.dismiss(id);
    expect(visible()).toHaveLength(0);
  });
});
