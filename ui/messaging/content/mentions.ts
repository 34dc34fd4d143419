import type { Member, Message } from '../../core/records/types';
import { messageElements } from './elements';
import { firstId, firstText, list, own } from './guards';
import { metadataOf } from './messageBasics';

export interface Mention {
  userId: number;
  name: string;
}

export interface MessageMentions {
  mentions: Mention[];
  mentionAll: boolean;
}

/** Highlighting scans the text once per name, so a hostile list is cut short. */
const MAX_MENTIONS = 100;

/** Mentioned members (first entry per user kept) and the mention-all flag. */
export function messageMentions(message: Message): MessageMentions {
  const metadata = metadataOf(message);
  const elements = messageElements(message);
  const mentions: Mention[] = [];
  const seen = new Set<number>();
  const add = (userId: number | undefined, name: string | undefined) => {
    if (userId === undefined || name === undefined || seen.has(userId) || mentions.length >= MAX_MENTIONS) return;
    seen.add(userId);
    mentions.push({ userId, name });
  };
  for (const entry of list(own(metadata, 'mentions'))) {
    add(firstId(entry, ['user_id', 'userId', 'id']), firstText(entry, ['name', 'nickname', 'username']));
  }
  for (const element of elements) {
    if (element.kind !== 'at' && element.kind !== 'mention') continue;
    const userId = firstId(element.attrs, ['id', 'user_id', 'userId']);
    if (userId === undefined) continue;
    add(userId, firstText(element.attrs, ['name', 'nickname', 'username']) ?? `用户 ${userId}`);
  }
  const mentionAll =
    own(metadata, 'mention_all') === true ||
    own(metadata, 'mentionAll') === true ||
    elements.some((element) => element.kind === 'at_all' || element.kind === 'mention_all');
  return { mentions, mentionAll };
}

/** Display name of a member: group nickname, then the user's nickname or username. */
export function memberDisplayName(member: Member | undefined): string | undefined {
  return firstText(member, ['nickname']) ?? firstText(own(member, 'user'), ['nickname', 'username']);
}

/** A placeholder name such as "用户 12" is replaced by what the member list knows about that user. */
export function displayMentionName(
  mention: Mention,
  membersById?: ReadonlyMap<number, Member>,
): string {
  if (!/^用户\s*\d+$/.test(mention.name)) return mention.name;
  return memberDisplayName(membersById?.get(mention.userId)) ?? mention.name;
}

/** Name drawn for an at-tag or at-element: its own name, the mention list's, "用户 {id}", or "用户". */
export function mentionLabel(
  ownName: string | undefined,
  userId: number | undefined,
  mentions: readonly Mention[],
  membersById?: ReadonlyMap<number, Member>,
): string {
  if (ownName) return ownName;
  if (userId === undefined) return '用户';
  const listed = mentions.find((mention) => mention.userId === userId);
  return displayMentionName(listed ?? { userId, name: `用户 ${userId}` }, membersById);
}
