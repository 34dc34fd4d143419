import { describe, expect, it } from 'vitest';
import { downloadPercent, formatReleaseDate, formatUpdateSize, lastCheckedText, progressLabels } from './texts';

describe('formatUpdateSize', () => {
  it.each([
    [0, '1 KB'],
    [100, '1 KB'],
    [1536, '2 KB'],
    [1_048_575, '1024 KB'],
    [1_048_576, '1.0 MB'],
    [52_428_800, '50.0 MB'],
    [1_073_741_823, '1024.0 MB'],
    [1_073_741_824, '1.00 GB'],
    [1_610_612_736, '1.50 GB'],
  ])('%d bytes → %s', (bytes, text) => {
    expect(formatUpdateSize(bytes)).toBe(text);
  });
});

describe('formatReleaseDate', () => {
  it('uses local calendar fields of a zoned time', () => {
    const date = new Date('2025-03-04T12:00:00Z');
    expect(formatReleaseDate('2025-03-04T12:00:00Z')).toBe(
      `${date.getFullYear()} 年 ${date.getMonth() + 1} 月 ${date.getDate()} 日`,
    );
  });
  it('reads a time without zone as UTC', () => {
    const date = new Date('2025-12-31T23:30:00Z');
    expect(formatReleaseDate('2025-12-31T23:30:00')).toBe(
      `${date.getFullYear()} 年 ${date.getMonth() + 1} 月 ${date.getDate()} 日`,
    );
  });
  it.each([null, '', 'soon'])('%s → nothing', (value) => {
    expect(formatReleaseDate(value)).toBe('');
  });
});

describe('lastCheckedText', () => {
  const now = 10_000_000_000;
  it.each<[number | null, string]>([
    [null, '本次启动还没有检查过'],
    [now, '刚刚检查过'],
    [now - 59_999, '刚刚检查过'],
    [now - 60_000, '1 分钟前检查过'],
    [now - 59 * 60_000 - 59_999, '59 分钟前检查过'],
    [now - 60 * 60_000, '1 小时前检查过'],
    [now - 5 * 3_600_000 - 1, '5 小时前检查过'],
  ])('%s → %s', (at, text) => {
    expect(lastCheckedText(at, now)).toBe(text);
  });
});

describe('download progress', () => {
  it.each<[number, number | null, number | null, string, string]>([
    [0, null, null, '准备下载', '下载中…'],
    [0, 0, null, '准备下载 / 1 KB', '下载中…'],
    [0, 2_097_152, 0, '准备下载 / 2.0 MB', '0%'],
    [1_048_576, 2_097_152, 50, '1.0 MB / 2.0 MB', '50%'],
    [2_097_151, 2_097_152, 99, '2.0 MB / 2.0 MB', '99%'],
    [3_000_000, 2_097_152, 100, '2.9 MB / 2.0 MB', '100%'],
    [512_000, null, null, '500 KB', '下载中…'],
  ])('%d of %s', (downloaded, total, percent, left, right) => {
    expect(downloadPercent(downloaded, total)).toBe(percent);
    expect(progressLabels(downloaded, total)).toEqual({ left, right });
  });
});
