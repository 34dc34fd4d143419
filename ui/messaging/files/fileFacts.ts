// Size and lifetime wording of shared files.

const UNITS = ['B', 'KB', 'MB', 'GB'] as const;

/** "0 B", "120 KB", "1.5 MB": whole bytes, whole or large values without decimals, else one. */
export function formatBytes(bytes: number): string {
  if (!Number.isFinite(bytes) || bytes <= 0) return '0 B';
  let value = bytes;
  let unit = 0;
  while (value >= 1024 && unit < UNITS.length - 1) {
    value /= 1024;
    unit += 1;
  }
  const plain = unit === 0 || value >= 100 || Number.isInteger(value);
  return `${plain ? Math.round(value) : value.toFixed(1)} ${UNITS[unit]}`;
}

const MINUTE = 60_000;
const HOUR = 3_600_000;
const DAY = 86_400_000;

/** Time left until `until` (ms): "{n} 分钟", "{n} 小时" or "{n} 天", rounded up; empty when past. */
export function timeLeft(until: number, now: number = Date.now()): string {
  const left = until - now;
  if (!Number.isFinite(left) || left <= 0) return '';
  if (left < HOUR) return `${Math.ceil(left / MINUTE)} 分钟`;
  if (left < 48 * HOUR) return `${Math.ceil(left / HOUR)} 小时`;
  return `${Math.ceil(left / DAY)} 天`;
}
