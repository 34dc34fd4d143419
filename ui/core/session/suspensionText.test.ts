import { describe, expect, it } from 'vitest';
import { suspensionReasonText, suspensionTermText } from './suspensionText';

describe('suspension notice texts', () => {
  it.each<[string, { reason: string | null; banned_until: string | null; permanent: boolean }, string]>([
    ['permanent flag', { reason: null, banned_until: '2030-01-01T00:00:00Z', permanent: true }, '永久封禁'],
    ['no end time', { reason: null, banned_until: null, permanent: false }, '永久封禁'],
    ['UTC end time in China time', { reason: null, banned_until: '2030-01-01T00:00:00Z', permanent: false }, '至 2030/01/01 08:00（中国时间）'],
    ['zoneless end time is UTC', { reason: null, banned_until: '2030-05-01T20:30:00', permanent: false }, '至 2030/05/02 04:30（中国时间）'],
    ['offset end time', { reason: null, banned_until: '2030-05-01T08:00:00+08:00', permanent: false }, '至 2030/05/01 08:00（中国时间）'],
    ['unreadable end time', { reason: null, banned_until: 'soon', permanent: false }, '至 soon（中国时间）'],
  ])('%s', (_label, suspension, expected) => {
    expect(suspensionTermText(suspension)).toBe(expected);
  });

  it.each<[string | null, string]>([
    ['  刷屏  ', '刷屏'],
    ['   ', '管理员未提供具体原因'],
    [null, '管理员未提供具体原因'],
  ])('reason %j', (reason, expected) => {
    expect(suspensionReasonText({ reason, banned_until: null, permanent: true })).toBe(expected);
  });
});
