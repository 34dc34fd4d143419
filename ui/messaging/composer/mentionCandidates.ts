// Who the mention picker offers: server matches when they are in, else the loaded members.
import { memberUserId } from '../../core/records/members';
import type { Member } from '../../core/records/types';
import { displayName } from '../../core/records/users';
import type { MentionToken } from './editorText';

export const MENTION_ALL_NAME = '全体成员';
export const MENTION_ALL_REMAINING = 20;
const LOCAL_LIMIT = 8;

/** Group nickname, else display name, else "用户 {id}", else "成员". */
export function mentionName(member: Member): string {
  const nickname = typeof member.nickname === 'string' ? member.nickname.trim() : '';
  if (nickname) return nickname;
  const id = memberUserId(member);
  return displayName(member.user, id === null ? '成员' : `用户 ${id}`);
}

export function tokenForMember(member: Member): MentionToken {
  return { userId: memberUserId(member), name: mentionName(member), all: false };
}

export const MENTION_ALL_TOKEN: MentionToken = { userId: null, name: MENTION_ALL_NAME, all: true };

function searchable(member: Member): string[] {
  const user = member.user ?? {};
  return [member.nickname, member.remark, displayName(user, ''), user.username, user.nickname, user.bio, user.email].filter(
    (value): value is string => typeof value === 'string' && value !== '',
  );
}

/** Loaded members matching the query (case-insensitive), the first 8. */
export function localMatches(members: readonly Member[], query: string): Member[] {
  const lower = query.trim().toLowerCase();
  return members.filter((member) => memberUserId(member) !== null && searchable(member).some((text) => text.toLowerCase().includes(lower))).slice(0, LOCAL_LIMIT);
}

export type MentionOption = { kind: 'all' } | { kind: 'member'; member: Member };

export function mentionOptions(candidates: readonly Member[], canMentionAll: boolean): MentionOption[] {
  const options: MentionOption[] = canMentionAll ? [{ kind: 'all' }] : [];
  for (const member of candidates) if (memberUserId(member) !== null) options.push({ kind: 'member', member });
  return options;
}
