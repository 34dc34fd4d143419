import { isId } from './ids';
import { findMember, memberUserId } from './members';
import { displayName } from './users';
import type { Conversation, MemberRole, User } from './types';

function trimmed(value: unknown): string {
  return typeof value === 'string' ? value.trim() : '';
}

const ROLES = new Set<MemberRole>(['owner', 'admin', 'member']);

function asRole(value: unknown): MemberRole | null {
  return typeof value === 'string' && ROLES.has(value as MemberRole) ? (value as MemberRole) : null;
}

/** The other person of a direct conversation. */
export function directPartner(conversation: Conversation, myUserId: number | null | undefined): User | null {
  if (conversation.direct_user) return conversation.direct_user;
  const other = conversation.members?.find((m) => {
    const id = memberUserId(m);
    return id !== null && id !== myUserId;
  });
  return other?.user ?? null;
}

/** Title of a conversation as lists and headers show it. */
export function conversationTitle(conversation: Conversation, myUserId?: number | null): string {
  const shown = trimmed(conversation.display_title);
  if (shown) return shown;
  const title = trimmed(conversation.title);
  if (conversation.type === 'group') return title || '未命名群聊';
  const partner = directPartner(conversation, myUserId);
  return partner ? displayName(partner, title || '私聊') : title || '私聊';
}

/** Title of a group in lists of groups outside the conversation list. */
export function groupListTitle(conversation: Conversation): string {
  return (
    trimmed(conversation.display_title) ||
    trimmed(conversation.my_remark) ||
    trimmed(conversation.title) ||
    `群聊 ${conversation.id ?? ''}`.trim()
  );
}

/** The user's role: `my_role`, own member entry, creator, else member. */
export function myRole(conversation: Conversation, myUserId: number | null | undefined): MemberRole {
  const declared = asRole(conversation.my_role);
  if (declared) return declared;
  if (isId(myUserId)) {
    const own = asRole(findMember(conversation.members, myUserId)?.role);
    if (own) return own;
    if (conversation.created_by_id === myUserId) return 'owner';
  }
  return 'member';
}

export function canManage(conversation: Conversation, myUserId: number | null | undefined): boolean {
  if (conversation.type !== 'group') return false;
  const role = myRole(conversation, myUserId);
  return role === 'owner' || role === 'admin';
}
