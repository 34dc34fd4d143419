import { describe, expect, it } from 'vitest';
import { ApiError } from '../../core/api/errors';
import { downloadFailure, FileDownloadError } from './downloadErrors';
import { formatBytes, timeLeft } from './fileFacts';
import { downloadProgressSubtitle, downloadSizeText, savedFileName } from './progressText';

describe('download notice texts', () => {
  it.each([
    [0, '1 KB'],
    [511, '1 KB'],
    [1536, '2 KB'],
    [1_048_575, '1024 KB'],
    [1_048_576, '1.0 MB'],
    [5_400_000, '5.1 MB'],
  ])('size %d → %s', (bytes, text) => {
    expect(downloadSizeText(bytes)).toBe(text);
  });

  it.each<[number, number | null, string]>([
    [2048, null, '2 KB'],
    [2048, 0, '2 KB'],
    [0, 4096, '0% · 1 KB / 4 KB'],
    [1_048_576, 3_145_728, '33% · 1.0 MB / 3.0 MB'],
    [3_145_728, 3_145_728, '100% · 3.0 MB / 3.0 MB'],
  ])('progress %d of %s', (downloaded, total, text) => {
    expect(downloadProgressSubtitle(downloaded, total)).toBe(text);
  });

  it.each([
    ['/Users/me/Downloads/report (1).pdf', 'report (1).pdf'],
    ['C:\\Users\\me\\Downloads\\a.txt', 'a.txt'],
    ['plain.txt', 'plain.txt'],
  ])('saved name of %s', (path, name) => {
    expect(savedFileName(path)).toBe(name);
  });
});

describe('file facts', () => {
  it.each([
    [0, '0 B'],
    [-5, '0 B'],
    [1023, '1023 B'],
    [1024, '1 KB'],
    [1536, '1.5 KB'],
    [122_880, '120 KB'],
    [1_572_864, '1.5 MB'],
    [150 * 1_048_576 + 1000, '150 MB'],
    [3 * 1_073_741_824, '3 GB'],
    [5000 * 1_073_741_824, '5000 GB'],
  ])('formatBytes(%d) → %s', (bytes, text) => {
    expect(formatBytes(bytes)).toBe(text);
  });

  const now = 1_000_000_000;
  it.each([
    [now - 1, ''],
    [now, ''],
    [now + 1, '1 分钟'],
    [now + 59 * 60_000 + 1, '60 分钟'],
    [now + 3_600_000, '1 小时'],
    [now + 47 * 3_600_000 + 1, '48 小时'],
    [now + 48 * 3_600_000, '2 天'],
    [now + 50 * 3_600_000, '3 天'],
  ])('timeLeft(%d) → %s', (until, text) => {
    expect(timeLeft(until, now)).toBe(text);
  });
});

describe('downloadFailure', () => {
  it.each<[string, unknown, string, boolean]>([
    ['expired code', new ApiError(400, { detail: { code: 'file_expired', message: 'gone' } }), '文件已过期', true],
    ['status 410', new ApiError(410, { detail: 'Gone' }), '文件已过期', true],
    ['missing code', new ApiError(400, { detail: { code: 'file_not_found', message: 'x' } }), '文件已不存在', true],
    ['status 404', new ApiError(404, undefined), '文件已不存在', true],
    ['server message', new ApiError(403, { detail: '你不在这个群里' }), '你不在这个群里', false],
    ['shell message', new FileDownloadError('下载失败：connection refused'), '下载失败：connection refused', false],
    ['unknown', { weird: true }, '下载失败，稍后再试。', false],
  ])('%s', (_name, error, text, gone) => {
    expect(downloadFailure(error)).toEqual({ text, gone });
  });
});
