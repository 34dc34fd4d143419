import { isId } from './ids';
import { parseTime } from './time';
import { displayName } from './users';
import type { Member, MemberPage, MemberRole } from './types';

export function memberUserId(member: Member | null | undefined): number | null {
  if (isId(member?.user_id)) return member.user_id;
  if (isId(member?.user?.id)) return member.user.id;
  return null;
}

/** Muted while `muted` is set and the end is missing, unreadable or still ahead. */
export function isMemberMuted(member: Member | null | undefined, now: number = Date.now()): boolean {
  if (member?.muted !== true) return false;
  const until = parseTime(member.muted_until);
  return until === null || until.getTime() > now;
}

/** The member's group nickname, else the user's display name, else "用户 {user_id}". */
export function memberName(member: Member | null | undefined): string {
  const nickname = typeof member?.nickname === 'string' ? member.nickname.trim() : '';
  if (nickname) return nickname;
  const id = memberUserId(member);
  return displayName(member?.user, id === null ? '用户' : `用户 ${id}`);
}

const ROLE_RANK: Record<MemberRole, number> = { owner: 0, admin: 1, member: 2 };

function rank(role: unknown): number {
  return typeof role === 'string' && Object.hasOwn(ROLE_RANK, role) ? ROLE_RANK[role as MemberRole] : 2;
}

/** Owner, admins, members, then by join time as text, ascending. */
export function sortMembers<T extends Member>(members: readonly T[]): T[] {
  return [...members].sort((a, b) => {
    const byRole = rank(a.role) - rank(b.role);
    if (byRole !== 0) return byRole;
    const ja = typeof a.joined_at === 'string' ? a.joined_at : '';
    const jb = typeof b.joined_at === 'string' ? b.joined_at : '';
    return ja < jb ? -1 : ja > jb ? 1 : 0;
  });
}

export function findMember<T extends Member>(members: readonly T[] | null | undefined, userId: number): T | null {
  return members?.find((m) => memberUserId(m) === userId) ?? null;
}

/** A paged member answer with `has_more` worked out when the server leaves it out. */
export function readMemberPage(answer: unknown, offset: number, limit: number): Required<MemberPage> {
  const record = typeof answer === 'object' && answer !== null ? (answer as MemberPage) : {};
  const items = Array.isArray(record.items) ? record.items : [];
  const total = typeof record.total === 'number' && Number.isFinite(record.total) ? record.total : items.length;
  const at = typeof record.offset === 'number' ? record.offset : offset;
  return {
    items,
    total,
    limit: typeof record.limit === 'number' ? record.limit : limit,
    offset: at,
    has_more: typeof record.has_more === 'boolean' ? record.has_more : at + items.length < total,
  };
}

/** Query string of the paged member list: `limit`, `offset` and a trimmed `search` when not blank. */
export function memberPageQuery(limit = 20, offset = 0, search?: string | null): string {
  const params = new URLSearchParams({ limit: String(limit), offset: String(offset) });
  const term = search?.trim();
  if (term) params.set('search', term);
  return params.toString();
}
