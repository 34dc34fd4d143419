import { describe, expect, it } from 'vitest';
import {
  formatChinaDateTime,
  formatClock,
  formatDate,
  formatMuteEnd,
  formatRelativeTime,
  formatShortDateTime,
  parseTime,
} from './time';

const pad = (n: number) => String(n).padStart(2, '0');

describe('parseTime', () => {
  it.each<[unknown, string | null]>([
    ['2024-05-01T08:00:00', '2024-05-01T08:00:00.000Z'],
    ['2024-05-01T08:00:00.123456', '2024-05-01T08:00:00.123Z'],
    ['2024-05-01T08:00:00+08:00', '2024-05-01T00:00:00.000Z'],
    ['2024-05-01T08:00:00Z', '2024-05-01T08:00:00.000Z'],
    ['', null],
    [null, null],
    [undefined, null],
    [1714550400000, null],
    ['not a time', null],
  ])('%j', (value, iso) => expect(parseTime(value)?.toISOString() ?? null).toBe(iso));
});

describe('formats', () => {
  const value = '2024-05-01T08:05:00';
  const local = new Date(Date.UTC(2024, 4, 1, 8, 5));

  it('local forms follow the machine zone', () => {
    expect(formatClock(value)).toBe(`${pad(local.getHours())}:${pad(local.getMinutes())}`);
    expect(formatShortDateTime(value)).toBe(
      `${pad(local.getMonth() + 1)}/${pad(local.getDate())} ${pad(local.getHours())}:${pad(local.getMinutes())}`,
    );
    expect(formatDate(value)).toBe(`${local.getFullYear()}/${pad(local.getMonth() + 1)}/${pad(local.getDate())}`);
    expect(formatMuteEnd(value)).toBe(
      `${local.getMonth() + 1}月${local.getDate()}日 ${pad(local.getHours())}:${pad(local.getMinutes())}`,
    );
  });

  it('moderation times are China time, 24-hour', () => {
    expect(formatChinaDateTime('2024-12-31T16:30:00Z')).toBe('2025/01/01 00:30');
    expect(formatChinaDateTime('2024-05-01T08:05:00')).toBe('2024/05/01 16:05');
  });

  it.each<[number, string]>([
    [-5_000, '刚刚'],
    [59_000, '刚刚'],
    [60_000, '1分钟前'],
    [59 * 60_000, '59分钟前'],
    [3_600_000, '1小时前'],
    [23 * 3_600_000 + 59 * 60_000, '23小时前'],
    [24 * 3_600_000, '05/01 16:05'],
  ])('relative time %i ms ago', (ago, text) => {
    const at = Date.UTC(2024, 4, 1, 8, 5);
    expect(formatRelativeTime('2024-05-01T08:05:00Z', at + ago)).toBe(text);
  });

  it('shows unparseable values as given and missing ones as empty', () => {
    expect(formatClock('昨天')).toBe('昨天');
    expect(formatChinaDateTime(undefined)).toBe('');
    expect(formatRelativeTime(null)).toBe('');
  });
});
