// @vitest-environment happy-dom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ToastViewport } from './ToastViewport';
import { clearToasts, toast, toastStore } from './toastStore';

afterEach(() => {
  cleanup();
  clearToasts();
});

describe('ToastViewport', () => {
  it('shows message, subtitle and repeat count as text, and runs actions', () => {
    const reveal = vi.fn();
    render(<ToastViewport />);
    act(() => {
      toast.success('已保存「<b>x</b>」', { subtitle: '在「下载」文件夹里', actions: [{ label: '在文件夹中显示', onClick: reveal }] });
      toast.error('失败');
      toast.error('失败');
    });
    expect(screen.getByText('已保存「<b>x</b>」')).toBeTruthy();
    expect(document.querySelector('b')).toBeNull();
    expect(screen.getByText('在「下载」文件夹里')).toBeTruthy();
    expect(screen.getByText('×2')).toBeTruthy();
    fireEvent.click(screen.getByText('在文件夹中显示'));
    expect(reveal).toHaveBeenCalledOnce();
    expect(toastStore.getState().toasts.find((t) => t.message.startsWith('已保存'))?.leaving).toBe(true);
  });

  it('pauses while hovered', () => {
    render(<ToastViewport />);
    act(() => void toast.info('悬停'));
    const card = screen.getByRole('status');
    fireEvent.mouseEnter(card);
    expect(toastStore.getState().toasts[0].paused).toBe(true);
    fireEvent.mouseLeave(card);
    expect(toastStore.getState().toasts[0].paused).toBe(false);
  });
});
