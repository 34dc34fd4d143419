import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const request = vi.hoisted(() => vi.fn<(path: string) => Promise<unknown>>());
vi.mock('../../core/api/request', () => ({ apiRequest: request }));

const { clearVideoPreviews, loadVideoPreview, readVideoPreview } = await import('./videoPreviews');

const link = { key: 'bv:BV1xx411c7mD', address: 'https://www.bilibili.com/video/BV1xx411c7mD?p=1&t=2' };
const good = { title: '视频', url: 'https://www.bilibili.com/video/BV1xx411c7mD', owner_name: 'UP主', duration: 61, views: 12345 };

beforeEach(() => {
  clearVideoPreviews();
  request.mockReset();
  vi.useFakeTimers({ toFake: ['Date'] });
});
afterEach(() => vi.useRealTimers());

describe('video previews', () => {
  it.each<[unknown, boolean]>([
    [good, true],
    [{ ...good, title: '  ' }, false],
    [{ ...good, url: 'javascript:alert(1)' }, false],
    [{ ...good, url: 5 }, false],
    [null, false],
    ['text', false],
  ])('accepts %j: %s', (answer, accepted) => {
    expect(readVideoPreview(answer) !== null).toBe(accepted);
  });

  it('asks once with the encoded address and keeps a good answer', async () => {
    request.mockResolvedValue(good);
    const [a, b] = await Promise.all([loadVideoPreview(link), loadVideoPreview(link)]);
    expect(a?.title).toBe('视频');
    expect(b).toBe(a);
    vi.advanceTimersByTime(60 * 60_000);
    await loadVideoPreview(link);
    expect(request).toHaveBeenCalledTimes(1);
    expect(request).toHaveBeenCalledWith(`/link-preview/bilibili?url=${encodeURIComponent(link.address)}`);
  });

  it('asks again for an empty or failed answer only after two minutes', async () => {
    request.mockRejectedValueOnce(new Error('down')).mockResolvedValueOnce({}).mockResolvedValue(good);
    expect(await loadVideoPreview(link)).toBeNull();
    vi.advanceTimersByTime(119_000);
    expect(await loadVideoPreview(link)).toBeNull();
    expect(request).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(2_000);
    expect(await loadVideoPreview(link)).toBeNull();
    vi.advanceTimersByTime(121_000);
    expect((await loadVideoPreview(link))?.title).toBe('视频');
    expect(request).toHaveBeenCalledTimes(3);
  });
});
