// How consecutive rows relate: time separators, the unread divider, grouping, the "+1" repeat.
import { isBotElementMessage, isBotMarkdownMessage } from '../content/elements';
import { messageKind } from '../content/messageKind';
import { messageSenderId } from '../../core/records/messages';
import { parseTime } from '../../core/records/time';
import type { Message } from '../../core/records/types';
import { GROUP_GAP_MS, REPEAT_MAX_CHARS, SEPARATOR_GAP_MS } from './constants';

export interface RowPlacement {
  timeLabel: string | null;
  divider: boolean;
  grouped: boolean;
}

const WEEKDAYS = ['星期日', '星期一', '星期二', '星期三', '星期四', '星期五', '星期六'];
const DAY_MS = 86_400_000;

const pad = (value: number) => String(value).padStart(2, '0');

function calendarDays(from: Date, to: Date): number {
  const start = Date.UTC(from.getFullYear(), from.getMonth(), from.getDate());
  const end = Date.UTC(to.getFullYear(), to.getMonth(), to.getDate());
  return Math.round((end - start) / DAY_MS);
}

/** The separator text by calendar days (local time) between the message day and today. */
export function timeSeparatorLabel(date: Date, now: Date): string {
  const clock = `${pad(date.getHours())}:${pad(date.getMinutes())}`;
  const days = calendarDays(date, now);
  if (days === 0) return clock;
  if (days === 1) return `昨天 ${clock}`;
  if (days >= 2 && days <= 6) return `${WEEKDAYS[date.getDay()]} ${clock}`;
  return `${date.getFullYear()}/${pad(date.getMonth() + 1)}/${pad(date.getDate())} ${clock}`;
}

// Placement runs over every row on each change of the list; message records are immutable, so
// their derived facts are kept per record.
const noticeCache = new WeakMap<Message, boolean>();
const timeCache = new WeakMap<Message, number | null>();

/** System messages and recalled ones are centred notices that never group. */
export function isNoticeRow(message: Message): boolean {
  let notice = noticeCache.get(message);
  if (notice === undefined) {
    const kind = messageKind(message);
    notice = kind === 'system' || kind === 'recalled';
    noticeCache.set(message, notice);
  }
  return notice;
}

function timeOf(message: Message): number | null {
  let time = timeCache.get(message);
  if (time === undefined) {
    time = parseTime(message.created_at)?.getTime() ?? null;
    timeCache.set(message, time);
  }
  return time;
}

/** Placement of each row against the previous one. */
export function placeRows(messages: readonly Message[], dividerBeforeId: number | null, now: Date): RowPlacement[] {
  const out: RowPlacement[] = [];
  let previousTime: number | null = null;
  let previous: Message | null = null;
  for (const message of messages) {
    const time = timeOf(message);
    const timeLabel =
      time !== null && (previous === null || (previousTime !== null && time - previousTime >= SEPARATOR_GAP_MS))
        ? timeSeparatorLabel(new Date(time), now)
        : null;
    const divider = dividerBeforeId !== null && message.id === dividerBeforeId;
    const sender = messageSenderId(message);
    const grouped =
      previous !== null &&
      timeLabel === null &&
      !divider &&
      time !== null &&
      previousTime !== null &&
      time - previousTime < GROUP_GAP_MS &&
      sender !== null &&
      sender === messageSenderId(previous) &&
      !isNoticeRow(message) &&
      !isNoticeRow(previous);
    out.push({ timeLabel, divider, grouped });
    previous = message;
    previousTime = time;
  }
  return out;
}

/** The text a "+1" would repeat: a plain text message of 1 to 200 characters. */
export function repeatText(message: Message): string | null {
  if (message.type !== 'text' || messageKind(message) !== 'text') return null;
  if (isBotElementMessage(message) || isBotMarkdownMessage(message)) return null;
  const text = typeof message.content === 'string' ? message.content.trim() : '';
  const length = [...text].length;
  return length >= 1 && length <= REPEAT_MAX_CHARS ? text : null;
}

/** The text of the "+1" on the last row: the last two rows say the same, in an attached list. */
export function repeatOffer(messages: readonly Message[], attached: boolean): string | null {
  if (!attached || messages.length < 2) return null;
  const last = repeatText(messages[messages.length - 1]);
  return last !== null && last === repeatText(messages[messages.length - 2]) ? last : null;
}

/** Messages that count for "new below": neither notices nor the user's own. */
export function countNewArrivals(messages: readonly Message[], previousNewestId: number, currentUserId: number | null): number {
  let count = 0;
  for (let index = messages.length - 1; index >= 0; index -= 1) {
    const message = messages[index];
    if (typeof message.id !== 'number' || message.id <= 0) continue;
    if (message.id <= previousNewestId) break;
    if (isNoticeRow(message)) continue;
    if (currentUserId !== null && messageSenderId(message) === currentUserId) continue;
    count += 1;
  }
  return count;
}
