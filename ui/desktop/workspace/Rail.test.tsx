// @vitest-environment happy-dom
import { act, cleanup, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { useAppStore } from '../../core/state/store';
import { Rail } from './Rail';

afterEach(() => {
  cleanup();
  act(() => useAppStore.setState({ unreadCount: 0, workspaceView: 'chat' }));
});

describe('Rail', () => {
  it.each<[number, string | null]>([
    [0, null],
    [99, '99'],
    [100, '99+'],
    [120, '99+'],
  ])('the chat button shows %i unread as %j', (count, shown) => {
    act(() => useAppStore.setState({ unreadCount: count }));
    render(<Rail />);
    const chat = screen.getByRole('button', { name: '聊天' });
    expect(chat.querySelector('.wc-count-badge')?.textContent ?? null).toBe(shown);
  });

  it('keeps the ranking button while its view is current, and marks the current view', () => {
    act(() => useAppStore.setState({ workspaceView: 'ranking' }));
    render(<Rail />);
    expect(screen.getByRole('button', { name: '排行榜' }).getAttribute('aria-current')).toBe('page');
    act(() => within(screen.getByRole('navigation')).getByRole('button', { name: '联系人' }).click());
    expect(useAppStore.getState().workspaceView).toBe('contacts');
    expect(screen.queryByRole('button', { name: '排行榜' })).toBeNull();
    expect(screen.getByRole('button', { name: '联系人' }).getAttribute('aria-current')).toBe('page');
  });
});
