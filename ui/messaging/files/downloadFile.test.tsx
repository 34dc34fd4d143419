// @vitest-environment happy-dom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../core/api/errors';

const shell = vi.hoisted(() => ({
  invokeCommand: vi.fn(),
  listenShellEvent: vi.fn(),
  isDesktopShell: vi.fn(() => true),
}));
const api = vi.hoisted(() => ({ apiRequest: vi.fn(), apiDownload: vi.fn() }));

vi.mock('../../desktop/shell/commands', () => ({
  invokeCommand: shell.invokeCommand,
  listenShellEvent: shell.listenShellEvent,
}));
vi.mock('../../desktop/shell/host', () => ({ isDesktopShell: shell.isDesktopShell, isMacHost: () => false }));
vi.mock('../../core/api/request', () => ({ apiRequest: api.apiRequest, apiDownload: api.apiDownload }));

import { clearToasts, toastStore } from '../../core/state/toastStore';
import { resetDirectLinkMemory } from './directLink';
import { downloadSharedFile } from './downloadFile';
import { FileCard } from './FileCard';
import { FAILURE_LINE_MS } from './useFileDownload';

type Progress = { id: string; downloaded: number; total: number | null };
let listeners: Array<(p: Progress) => void>;
const unlisten = vi.fn();
const toasts = () => toastStore.getState().toasts.filter((t) => !t.leaving);
const emit = (p: Progress) => act(() => listeners.forEach((l) => l(p)));

beforeEach(() => {
  vi.clearAllMocks();
  clearToasts();
  resetDirectLinkMemory();
  shell.isDesktopShell.mockReturnValue(true);
  listeners = [];
  shell.listenShellEvent.mockImplementation(async (_name: string, callback: (p: Progress) => void) => {
    listeners.push(callback);
    return unlisten;
  });
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('desktop download', () => {
  it('saves through the shell, following only its own progress, and offers to reveal the file', async () => {
    api.apiRequest.mockResolvedValue({ url: 'https://files.test/a.pdf?sig=1' });
    let finish!: (path: string) => void;
    shell.invokeCommand.mockImplementation((name: string) =>
      name === 'desktop_download_file' ? new Promise((resolve) => (finish = resolve)) : Promise.reject('移走了'),
    );
    const done = downloadSharedFile({ conversationId: 12, fileId: 34, name: '报告.pdf' });
    await vi.waitFor(() => expect(shell.invokeCommand).toHaveBeenCalled());
    expect(api.apiRequest).toHaveBeenCalledWith('/conversations/12/files/34/link');
    const [, args] = shell.invokeCommand.mock.calls[0];
    expect(args).toEqual({ id: expect.stringMatching(/^12-34-\d+$/), url: 'https://files.test/a.pdf?sig=1', name: '报告.pdf' });
    expect(toasts()).toMatchObject([{ tone: 'info', message: '正在下载「报告.pdf」', subtitle: '准备中…', duration: 600_000 }]);

    emit({ id: 'other-download', downloaded: 9, total: 10 });
    expect(toasts()[0].subtitle).toBe('准备中…');
    emit({ id: args.id, downloaded: 1_048_576, total: 4_194_304 });
    expect(toasts()[0].subtitle).toBe('25% · 1.0 MB / 4.0 MB');
    emit({ id: args.id, downloaded: 3000, total: null });
    expect(toasts()[0].subtitle).toBe('3 KB');

    finish('/home/me/Downloads/报告 (1).pdf');
    await expect(done).resolves.toBe('/home/me/Downloads/报告 (1).pdf');
    expect(unlisten).toHaveBeenCalledTimes(1);
    const [saved] = toasts();
    expect(saved).toMatchObject({ tone: 'success', message: '已保存「报告 (1).pdf」', subtitle: '在「下载」文件夹里' });
    expect(toasts()).toHaveLength(1);

    saved.actions[0].onClick();
    await vi.waitFor(() => expect(toasts().some((t) => t.message === '文件已不在下载文件夹里')).toBe(true));
    expect(shell.invokeCommand).toHaveBeenLastCalledWith('desktop_reveal_download', { path: '/home/me/Downloads/报告 (1).pdf' });
  });

  it.each<[string, unknown, string]>([
    ['a shell message', '下载失败：HTTP 500', '下载失败：HTTP 500'],
    ['a non-string failure', new Error('bridge gone'), '下载失败，稍后再试。'],
  ])('fails with %s and leaves no notice behind', async (_name, failure, text) => {
    api.apiRequest.mockResolvedValue({ url: 'https://files.test/a' });
    shell.invokeCommand.mockRejectedValue(failure);
    await expect(downloadSharedFile({ conversationId: 1, fileId: 2, name: 'a' })).rejects.toThrow(text);
    expect(toasts()).toEqual([]);
    expect(unlisten).toHaveBeenCalledTimes(1);
  });

  it('passes other link failures on without falling back', async () => {
    const failure = new ApiError(403, { detail: '没有权限' });
    api.apiRequest.mockRejectedValue(failure);
    await expect(downloadSharedFile({ conversationId: 1, fileId: 2, name: 'a' })).rejects.toBe(failure);
    expect(api.apiDownload).not.toHaveBeenCalled();
  });
});

describe('in-page save', () => {
  let clicked: Array<{ href: string; download: string }>;
  beforeEach(() => {
    clicked = [];
    URL.createObjectURL = vi.fn(() => 'blob:file-1');
    URL.revokeObjectURL = vi.fn();
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push({ href: this.href, download: this.download });
    });
    api.apiDownload.mockResolvedValue(new Blob(['hello']));
  });

  it.each<[string, unknown]>([
    ['a missing endpoint', new ApiError(404, { detail: 'Not Found' })],
    ['405', new ApiError(405, undefined)],
    ['the unavailable code', new ApiError(409, { detail: { code: 'direct_download_unavailable', message: 'no' } })],
  ])('after %s: saves in the page and stops asking for links', async (_name, failure) => {
    vi.useFakeTimers({ toFake: ['setTimeout'] });
    api.apiRequest.mockRejectedValue(failure);
    await downloadSharedFile({ conversationId: 5, fileId: 6, name: 'notes.txt' });
    await downloadSharedFile({ conversationId: 5, fileId: 7, name: 'more.txt' });
    expect(api.apiRequest).toHaveBeenCalledTimes(1);
    expect(api.apiDownload.mock.calls.map((c) => c[0])).toEqual([
      '/conversations/5/files/6/download',
      '/conversations/5/files/7/download',
    ]);
    expect(clicked).toEqual([
      { href: 'blob:file-1', download: 'notes.txt' },
      { href: 'blob:file-1', download: 'more.txt' },
    ]);
    expect(shell.invokeCommand).not.toHaveBeenCalled();
    expect(toasts().map((t) => [t.tone, t.message, t.subtitle])).toEqual([
      ['success', '「notes.txt」已开始保存', '保存在浏览器的下载位置'],
      ['success', '「more.txt」已开始保存', '保存在浏览器的下载位置'],
    ]);
    expect(URL.revokeObjectURL).not.toHaveBeenCalled();
    vi.advanceTimersByTime(30_000);
    expect(URL.revokeObjectURL).toHaveBeenCalledTimes(2);
  });

  it('outside the shell never asks for a link', async () => {
    shell.isDesktopShell.mockReturnValue(false);
    await downloadSharedFile({ conversationId: 5, fileId: 6, name: 'x' });
    expect(api.apiRequest).not.toHaveBeenCalled();
    expect(api.apiDownload).toHaveBeenCalledWith('/conversations/5/files/6/download');
  });
});

describe('FileCard', () => {
  const file = { id: 9, name: 'demo.sb3', size: 1536, permanent: true };

  it.each<[string, unknown, string, boolean]>([
    ['expired', new ApiError(410, { detail: 'Gone' }), '文件已过期', true],
    ['missing', new ApiError(400, { detail: { code: 'file_not_found', message: 'x' } }), '文件已不存在', true],
    ['other', new ApiError(500, { detail: '服务器开小差了' }), '服务器开小差了', false],
  ])('a %s file shows its failure for a while', async (_name, failure, text, disabled) => {
    api.apiRequest.mockRejectedValue(failure);
    render(<FileCard conversationId={3} file={file} />);
    const button = screen.getByTitle('下载 demo.sb3');
    expect(button.textContent).toContain('1.5 KB · 永久保存');
    vi.useFakeTimers({ toFake: ['setTimeout'] });
    fireEvent.click(button);
    await vi.waitFor(() => expect(screen.getByRole('alert').textContent).toBe(text));
    expect((button as HTMLButtonElement).disabled).toBe(disabled);
    if (disabled) expect(button.textContent).toContain('文件已过期');
    act(() => vi.advanceTimersByTime(FAILURE_LINE_MS));
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('ignores clicks while its download runs, and an expired card cannot start one', async () => {
    api.apiRequest.mockReturnValue(new Promise(() => {}));
    const { rerender } = render(<FileCard conversationId={3} file={file} />);
    const button = screen.getByTitle('下载 demo.sb3');
    fireEvent.click(button);
    fireEvent.click(button);
    expect(api.apiRequest).toHaveBeenCalledTimes(1);
    expect(button.getAttribute('aria-busy')).toBe('true');
    rerender(<FileCard conversationId={3} file={{ ...file, id: 10, permanent: false, expires_at: '2000-01-01T00:00:00Z' }} />);
    const expired = screen.getByTitle('下载 demo.sb3') as HTMLButtonElement;
    expect(expired.disabled).toBe(true);
    expect(expired.textContent).toContain('文件已过期');
  });
});
