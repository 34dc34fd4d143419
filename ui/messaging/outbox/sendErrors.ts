// The text a failed send shows on its row (and as a notice): server refusals mapped to plain words.
import { apiErrorCode, NetworkError } from '../../core/api/errors';

export const SEND_TEXTS = {
  muted: '你已被禁言，暂时不能发言。',
  rateLimited: '发送太频繁了，每分钟最多发送 20 条消息。',
  voiceTooLarge: '语音不能超过 2MB。',
  pictureTooLarge: '图片压缩后不能超过 3MB（GIF 保留原图，原图不能超过 3MB）。',
  groupMuted: '本群已开启全员禁言。',
  fallback: '发送失败，请稍后重试。',
} as const;

function messageOf(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (typeof error === 'string') return error;
  return '';
}

export interface SendFailure {
  text: string;
  /** The user's own mute: the mute state is taken from the answer and no notice is shown. */
  accountMuted: boolean;
}

export function sendFailure(error: unknown): SendFailure {
  if (apiErrorCode(error) === 'account_muted') return { text: SEND_TEXTS.muted, accountMuted: true };
  const message = messageOf(error);
  // A connection failure names the request address, whose port or ids may hold "413" or "429":
  // its text is shown as it is, never read for the server's refusal words.
  if (error instanceof NetworkError) return { text: message, accountMuted: false };
  const lower = message.toLowerCase();
  const has = (...needles: string[]) => needles.some((needle) => lower.includes(needle));
  let text: string;
  if (has('20 messages', 'per minute', '429')) text = SEND_TEXTS.rateLimited;
  else if (has('3mb', '413', 'too large')) text = has('voice', '语音') ? SEND_TEXTS.voiceTooLarge : SEND_TEXTS.pictureTooLarge;
  else if (has('group is muted')) text = SEND_TEXTS.groupMuted;
  else if (has('muted members')) text = SEND_TEXTS.muted;
  else text = message.trim() !== '' ? message : SEND_TEXTS.fallback;
  return { text, accountMuted: false };
}
