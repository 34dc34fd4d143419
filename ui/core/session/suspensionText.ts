// Texts of the suspension notice, derived from the suspension record.
import type { AccountSuspension } from '../api/suspension';
import { formatChinaDateTime, parseTime } from '../records/time';

export const SUSPENSION_TITLE = '账号已被封禁';
export const SUSPENSION_TEXT = '当前账号暂时无法登录或继续使用 WexaChat。';
export const NO_REASON_TEXT = '管理员未提供具体原因';
export const PERMANENT_TEXT = '永久封禁';

type SuspensionFields = Pick<AccountSuspension, 'reason' | 'banned_until' | 'permanent'>;

export function suspensionReasonText(suspension: SuspensionFields): string {
  const reason = typeof suspension.reason === 'string' ? suspension.reason.trim() : '';
  return reason === '' ? NO_REASON_TEXT : reason;
}

/** "永久封禁", or the end of the ban in China time whatever the machine's zone. */
export function suspensionTermText(suspension: SuspensionFields): string {
  const until = suspension.banned_until;
  if (suspension.permanent === true || typeof until !== 'string' || until === '') return PERMANENT_TEXT;
  // An unreadable time is shown as sent; the notice must still say something.
  const shown = parseTime(until) ? formatChinaDateTime(until) : until;
  return `至 ${shown}（中国时间）`;
}
