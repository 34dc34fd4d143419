import type { PresenceStatus, User } from './types';

export const PRESENCE_LABELS: Record<string, string> = {
  online: '在线',
  creating: '正在创作',
  busy: '忙碌',
  dnd: '请勿打扰',
  away: '离开',
  custom: '自定义',
};

export function presenceLabel(status: PresenceStatus | null | undefined): string | null {
  return typeof status === 'string' && Object.hasOwn(PRESENCE_LABELS, status) ? PRESENCE_LABELS[status] : null;
}

export interface PresenceInput {
  online: boolean;
  presence_status?: PresenceStatus | null;
  presence_text?: string | null;
  is_bot?: boolean;
}

/** The status line under a person's name. */
export function presenceLine(input: PresenceInput): string {
  if (input.is_bot) return input.online ? '机器人在线' : '机器人离线';
  if (!input.online || input.presence_status === 'offline') return '离线';
  const text = typeof input.presence_text === 'string' ? input.presence_text.trim() : '';
  if (text) return text;
  return presenceLabel(input.presence_status) ?? '在线';
}

/** Presence line of a user record together with a separately known online flag. */
export function userPresenceLine(user: User | null | undefined, online: boolean): string {
  return presenceLine({
    online,
    presence_status: user?.presence_status,
    presence_text: user?.presence_text,
    is_bot: user?.is_bot === true,
  });
}
