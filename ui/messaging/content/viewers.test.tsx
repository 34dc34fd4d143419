// @vitest-environment happy-dom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Message } from '../../core/records/types';

vi.mock('../../desktop/shell/host', () => ({ isDesktopShell: () => false }));
vi.mock('../../desktop/shell/commands', () => ({ invokeCommand: vi.fn() }));
vi.mock('../../core/api/request', () => ({ apiRequest: vi.fn(async () => ({})) }));

const { BundleViewer } = await import('./BundleViewer');
const { CompactBundle } = await import('./CompactBundle');
const { PictureViewer } = await import('./PictureViewer');
const { forwardBundle } = await import('./forwardBundle');

afterEach(cleanup);

/** A bundle whose single snapshot is another bundle, `depth` levels deep. */
function nested(depth: number): Record<string, unknown> {
  let data: Record<string, unknown> = { title: `第${depth}层`, snapshots: [{ sender_name: '底', content: '最里面' }] };
  for (let level = depth - 1; level >= 1; level -= 1) {
    data = { title: `第${level}层`, snapshots: [{ sender_name: `人${level}`, type: 'forward_bundle', metadata: data }] };
  }
  return data;
}

const bundleMessage = (metadata: Record<string, unknown>): Message => ({ id: 1, conversation_id: 1, type: 'forward_bundle', content: '', metadata });

describe('bundle viewer', () => {
  it('opens a nested bundle as a further level and goes back', () => {
    const onClose = vi.fn();
    render(<BundleViewer bundle={forwardBundle(bundleMessage(nested(2)))} context={{}} onClose={onClose} />);
    expect(screen.getByText('第1层')).toBeTruthy();
    expect(screen.getByText('共 1 条')).toBeTruthy();
    fireEvent.click(screen.getByText('查看1条转发消息'));
    expect(screen.getByText('第2层')).toBeTruthy();
    expect(screen.getByText('最里面')).toBeTruthy();
    fireEvent.click(screen.getByText('返回'));
    expect(screen.getByText('第1层')).toBeTruthy();
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(onClose).toHaveBeenCalled();
  });

  it('says so when there is nothing to show', () => {
    render(<BundleViewer bundle={forwardBundle(bundleMessage({ note: '备忘' }))} context={{}} onClose={() => {}} />);
    expect(screen.getByText('备注：备忘')).toBeTruthy();
    expect(screen.getByText('这条转发消息没有可展示的快照。')).toBeTruthy();
  });
});

describe('compact bundle', () => {
  it('follows nesting three levels deep and shows the fourth as a card', () => {
    const { container } = render(<CompactBundle message={bundleMessage(nested(4))} context={{}} />);
    expect(container.querySelectorAll('.wx-msg-compact-bundle')).toHaveLength(3);
    expect(container.querySelectorAll('.wx-msg-bundle')).toHaveLength(1);
    expect(screen.queryByText('最里面')).toBeNull();
  });

  it('shows the first 3 snapshots and expands in place', () => {
    const snapshots = Array.from({ length: 5 }, (_, i) => ({ sender_name: `人${i}`, content: `话${i}` }));
    render(<CompactBundle message={bundleMessage({ snapshots })} context={{}} />);
    expect(screen.queryByText('话3')).toBeNull();
    fireEvent.click(screen.getByText('展开全部 5 条'));
    expect(screen.getByText('话4')).toBeTruthy();
  });
});

describe('picture viewer', () => {
  const images = ['/uploads/chat/1.png', '/uploads/chat/2.png'];

  it('zooms within 35% and 500%, resets with "0", steps with the arrows', () => {
    render(<PictureViewer images={images} index={1} onClose={() => {}} />);
    const picture = () => screen.getByAltText('聊天图片') as HTMLImageElement;
    expect(picture().getAttribute('src')).toBe('http://127.0.0.1:8787/uploads/chat/2.png');
    for (let i = 0; i < 30; i += 1) fireEvent.keyDown(window, { key: '+' });
    expect(screen.getByText('500%')).toBeTruthy();
    fireEvent.keyDown(window, { key: '0' });
    for (let i = 0; i < 30; i += 1) fireEvent.click(screen.getByText('缩小'));
    expect(screen.getByText('35%')).toBeTruthy();
    fireEvent.keyDown(window, { key: 'ArrowRight' });
    expect(picture().getAttribute('src')).toBe('http://127.0.0.1:8787/uploads/chat/1.png');
    expect(screen.getByText('100%')).toBeTruthy();
  });

  it('closes on Escape and on the backdrop, not on the picture', () => {
    const onClose = vi.fn();
    render(<PictureViewer images={images} index={0} onClose={onClose} />);
    fireEvent.click(screen.getByAltText('聊天图片'));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole('dialog'));
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(2);
  });
});
