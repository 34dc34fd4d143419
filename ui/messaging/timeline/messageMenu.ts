// Which entries the message menu shows for a message, in order, and which are disabled.
import { messageKind } from '../content/messageKind';
import { messageSenderId } from '../../core/records/messages';
import type { Message } from '../../core/records/types';

export type MenuAction =
  | 'copy'
  | 'add-sticker'
  | 'quote'
  | 'forward'
  | 'multi-select'
  | 'bookmark'
  | 'feature'
  | 'todo'
  | 'recall'
  | 'delete'
  | 'report';

export interface MenuEntry {
  action: MenuAction;
  label: string;
  disabled: boolean;
  danger?: boolean;
}

export interface MenuFacts {
  currentUserId: number | null;
  isGroup: boolean;
  /** Owner or admin of the group. */
  canManage: boolean;
  /** The right-click landed on a picture (its address). */
  pictureAddress: string | null;
  /** Features present in this build. */
  hasTodo: boolean;
  isTodo: boolean;
  hasReport: boolean;
}

/** Kinds that cannot be forwarded or picked for forwarding. */
export function isForwardable(message: Message): boolean {
  const kind = messageKind(message);
  return kind !== 'red_packet' && kind !== 'gift' && kind !== 'file' && kind !== 'system';
}

/** Whether the user may recall the message: their own, or any message when managing the group. */
export function canRecall(message: Message, facts: Pick<MenuFacts, 'currentUserId' | 'isGroup' | 'canManage'>): boolean {
  if (messageKind(message) === 'recalled' || message.type === 'system') return false;
  const own = facts.currentUserId !== null && messageSenderId(message) === facts.currentUserId;
  return own || (facts.isGroup && facts.canManage);
}

/** Quick reactions are offered above the entries for messages that are neither recalled nor system. */
export function offersReactions(message: Message): boolean {
  const kind = messageKind(message);
  return kind !== 'recalled' && kind !== 'system';
}

export function menuEntries(message: Message, facts: MenuFacts): MenuEntry[] {
  const kind = messageKind(message);
  const recalled = kind === 'recalled';
  const system = kind === 'system';
  const entries: MenuEntry[] = [];
  if (kind !== 'image') entries.push({ action: 'copy', label: '复制', disabled: recalled });
  if (facts.pictureAddress) entries.push({ action: 'add-sticker', label: '添加到表情', disabled: recalled });
  if (!system) entries.push({ action: 'quote', label: '引用', disabled: recalled });
  if (isForwardable(message)) {
    entries.push({ action: 'forward', label: '转发', disabled: recalled });
    entries.push({ action: 'multi-select', label: '多选', disabled: recalled });
  }
  entries.push({ action: 'bookmark', label: message.bookmarked_by_me === true ? '取消收藏' : '收藏', disabled: false });
  if (facts.isGroup && facts.canManage) {
    entries.push({ action: 'feature', label: message.featured === true ? '取消精华' : '设为精华', disabled: false });
    if (facts.hasTodo) entries.push({ action: 'todo', label: facts.isTodo ? '取消群待办' : '设为群待办', disabled: false });
  }
  if (canRecall(message, facts)) entries.push({ action: 'recall', label: '撤回', disabled: false, danger: true });
  entries.push({ action: 'delete', label: '删除', disabled: false, danger: true });
  if (!system && facts.hasReport) entries.push({ action: 'report', label: '举报', disabled: recalled });
  return entries;
}
