// Tags beside a sender's name: group level and title, the bot tag, the jury reviewer badge.
import type { Message, User } from '../../core/records/types';
import { integer, list, own, text } from './guards';
import { isBotSender, metadataOf } from './messageBasics';

export interface SenderTag {
  text: string;
  /** Owner and admin tags are coloured; bots get their own look. */
  tone?: 'owner' | 'admin' | 'bot';
}

export interface SenderTagOptions {
  isGroup?: boolean;
  /** The sender's role as the member list knows it. */
  memberRole?: string;
  levelTitlesEnabled?: boolean;
  levelTitles?: unknown;
}

/** Title of the last level range whose start the level has reached, scanning in list order. */
export function levelTitle(ranges: unknown, level: number): string | undefined {
  let title: string | undefined;
  for (const range of list(ranges, 100)) {
    const start = integer(own(range, 'min_level'));
    if (start === undefined) continue;
    if (start > level) break;
    title = text(own(range, 'title'));
  }
  return title;
}

export function senderTag(message: Message, options: SenderTagOptions = {}): SenderTag | null {
  if (isBotSender(message)) return { text: '机器人', tone: 'bot' };
  if (!options.isGroup) return null;
  const role = text(own(message, 'sender_role')) ?? options.memberRole ?? text(own(metadataOf(message), 'sender_role'));
  const level = integer(own(message, 'sender_level'));
  const roleTitle = role === 'owner' ? '群主' : role === 'admin' ? '管理员' : undefined;
  const title =
    text(own(message, 'sender_title')) ??
    roleTitle ??
    (options.levelTitlesEnabled && level !== undefined ? levelTitle(options.levelTitles, level) : undefined);
  const parts = [level !== undefined ? `LV${level}` : '', title ?? ''].filter(Boolean);
  if (parts.length === 0) return null;
  return { text: parts.join(' '), tone: role === 'owner' || role === 'admin' ? role : undefined };
}

const JURY_BADGES: Record<string, [label: string, hover: string]> = {
  trainee: ['见习风纪', '见习风纪委员 · 参与社区的匿名评审'],
  regular: ['风纪委员', '正式风纪委员 · 参与社区的匿名评审'],
  senior: ['资深风纪', '资深风纪委员 · 参与社区的匿名评审'],
};

/** The jury reviewer badge of a person (never of a bot). */
export function juryBadge(sender: User | null | undefined): { label: string; hover: string } | null {
  const badge = own(sender, 'jury_badge');
  if (own(sender, 'is_bot') === true || typeof badge !== 'string') return null;
  if (!Object.prototype.hasOwnProperty.call(JURY_BADGES, badge)) return null;
  const [label, hover] = JURY_BADGES[badge];
  return { label, hover };
}
