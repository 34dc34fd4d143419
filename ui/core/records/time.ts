// Times arrive as ISO-8601 strings; a time without a zone designator is UTC.

const ZONELESS = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?$/;
const LOCALE = 'zh-CN';
export const CHINA_TIME_ZONE = 'Asia/Shanghai';

/** The time of a value, or null for an empty, missing or unparseable one. */
export function parseTime(value: unknown): Date | null {
  if (typeof value !== 'string' || value === '') return null;
  const date = new Date(ZONELESS.test(value) ? `${value}Z` : value);
  return Number.isNaN(date.getTime()) ? null : date;
}

export function timeMs(value: unknown): number | null {
  return parseTime(value)?.getTime() ?? null;
}

type Parts = Record<'year' | 'month' | 'day' | 'hour' | 'minute', string>;

const formatters = new Map<string, Intl.DateTimeFormat>();

function partsOf(date: Date, timeZone?: string): Parts {
  const key = timeZone ?? '';
  let format = formatters.get(key);
  if (!format) {
    format = new Intl.DateTimeFormat(LOCALE, {
      year: 'numeric',
      month: '2-digit',
      day: '2-digit',
      hour: '2-digit',
      minute: '2-digit',
      hourCycle: 'h23',
      timeZone,
    });
    formatters.set(key, format);
  }
  const out: Parts = { year: '', month: '', day: '', hour: '', minute: '' };
  for (const part of format.formatToParts(date)) {
    if (part.type in out) out[part.type as keyof Parts] = part.value;
  }
  return out;
}

function formatWith(value: unknown, render: (date: Date) => string): string {
  const date = parseTime(value);
  if (date) return render(date);
  return typeof value === 'string' ? value : '';
}

/** "08:05" in the machine's zone. */
export function formatClock(value: unknown): string {
  return formatWith(value, (d) => {
    const p = partsOf(d);
    return `${p.hour}:${p.minute}`;
  });
}

/** "05/01 08:05" in the machine's zone. */
export function formatShortDateTime(value: unknown): string {
  return formatWith(value, (d) => {
    const p = partsOf(d);
    return `${p.month}/${p.day} ${p.hour}:${p.minute}`;
  });
}

/** "2024/05/01" in the machine's zone. */
export function formatDate(value: unknown): string {
  return formatWith(value, (d) => {
    const p = partsOf(d);
    return `${p.year}/${p.month}/${p.day}`;
  });
}

/** "刚刚", "{n}分钟前", "{n}小时前", else month/day hour:minute in China time. */
export function formatRelativeTime(value: unknown, now: number = Date.now()): string {
  return formatWith(value, (d) => {
    const elapsed = now - d.getTime();
    if (elapsed < 60_000) return '刚刚';
    if (elapsed < 3_600_000) return `${Math.floor(elapsed / 60_000)}分钟前`;
    if (elapsed < 86_400_000) return `${Math.floor(elapsed / 3_600_000)}小时前`;
    const p = partsOf(d, CHINA_TIME_ZONE);
    return `${p.month}/${p.day} ${p.hour}:${p.minute}`;
  });
}

/** Moderation and suspension times: "2024/05/01 08:05" in China time. */
export function formatChinaDateTime(value: unknown): string {
  return formatWith(value, (d) => {
    const p = partsOf(d, CHINA_TIME_ZONE);
    return `${p.year}/${p.month}/${p.day} ${p.hour}:${p.minute}`;
  });
}

/** End of a mute shown to the muted user: "5月1日 08:05" in the machine's zone. */
export function formatMuteEnd(value: unknown): string {
  return formatWith(value, (d) => {
    const p = partsOf(d);
    return `${Number(p.month)}月${Number(p.day)}日 ${p.hour}:${p.minute}`;
  });
}
