// Number and date wording of the update screens.
import { parseTime } from '../../core/records/time';

const MIB = 1_048_576;
const GIB = 1_073_741_824;

export function formatUpdateSize(bytes: number): string {
  if (bytes < MIB) return `${Math.max(1, Math.round(bytes / 1024))} KB`;
  if (bytes < GIB) return `${(bytes / MIB).toFixed(1)} MB`;
  return `${(bytes / GIB).toFixed(2)} GB`;
}

/** "2024 年 5 月 1 日" in local time; empty when the text is not a time. */
export function formatReleaseDate(publishedAt: string | null): string {
  const date = parseTime(publishedAt);
  if (!date) return '';
  return `${date.getFullYear()} 年 ${date.getMonth() + 1} 月 ${date.getDate()} 日`;
}

export function lastCheckedText(lastCheckedAt: number | null, now: number): string {
  if (lastCheckedAt === null) return '本次启动还没有检查过';
  const elapsed = Math.max(0, now - lastCheckedAt);
  if (elapsed < 60_000) return '刚刚检查过';
  const minutes = Math.floor(elapsed / 60_000);
  if (minutes < 60) return `${minutes} 分钟前检查过`;
  return `${Math.floor(minutes / 60)} 小时前检查过`;
}

/** Whole percent of a download, or null while the size is unknown. */
export function downloadPercent(downloaded: number, total: number | null): number | null {
  if (total === null || total === 0) return null;
  return Math.min(100, Math.floor((downloaded / total) * 100));
}

export function progressLabels(downloaded: number, total: number | null): { left: string; right: string } {
  const done = downloaded === 0 ? '准备下载' : formatUpdateSize(downloaded);
  const left = total !== null ? `${done} / ${formatUpdateSize(total)}` : done;
  const percent = downloadPercent(downloaded, total);
  return { left, right: percent === null ? '下载中…' : `${percent}%` };
}
