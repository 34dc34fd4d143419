// @vitest-environment happy-dom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { CrashGuard } from './CrashGuard';

let shouldThrow = true;
function Fragile() {
  if (shouldThrow) throw new Error('列表坏了');
  return <p>恢复正常</p>;
}

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('CrashGuard', () => {
  it('shows the crash card, logs the failure, and renders again on "重试"', () => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    shouldThrow = true;
    render(
      <CrashGuard allowReload>
        <Fragile />
      </CrashGuard>,
    );
    screen.getByText('WexaChat 出了点问题');
    screen.getByText('界面遇到错误已暂停，你的消息不会丢失。可以先重试，还不行请截图反馈给我们。');
    screen.getByText('列表坏了');
    screen.getByRole('button', { name: '重新加载' });
    expect(screen.queryByRole('button', { name: '关闭' })).toBeNull();
    expect(logged.mock.calls.some((call) => call[0] === '[WexaChat] UI crashed')).toBe(true);

    shouldThrow = false;
    fireEvent.click(screen.getByRole('button', { name: '重试' }));
    screen.getByText('恢复正常');
  });

  it('offers "关闭" only when given a close action and no reload unless allowed', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    shouldThrow = true;
    const onClose = vi.fn();
    render(
      <CrashGuard onClose={onClose}>
        <Fragile />
      </CrashGuard>,
    );
    expect(screen.queryByRole('button', { name: '重新加载' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: '关闭' }));
    expect(onClose).toHaveBeenCalledOnce();
  });
});
