import type { Member, User } from '../records/types';
import { realtimeKeys } from './cacheKeys';
import { updateAllCached, updateCached } from './cacheUpdates';
import { asRecord, integerField, stringField, type DataRecord } from './fields';
import type { CentralHandlerContext, HandlerOutcome } from './handlerContext';

interface PresenceChange {
  userId: number;
  online: boolean;
  status: string | null;
  text: string | null;
  updatedAt: string | null;
}

/**
 * The presence fields a user record gets. Offline users get the status "offline" so that
 * every status line reads "离线" whatever their last custom text was.
 */
function presenceFields(change: PresenceChange, previous: User): Partial<User> {
  return {
    presence_status: change.online ? (change.status ?? previous.presence_status) : 'offline',
    presence_text: change.online ? change.text : null,
    presence_updated_at: change.updatedAt ?? previous.presence_updated_at,
  };
}

function patchUser(user: User, change: PresenceChange): User {
  const fields = presenceFields(change, user);
  const unchanged = (Object.keys(fields) as Array<keyof User>).every((key) => Object.is(user[key], fields[key]));
  return unchanged ? user : { ...user, ...fields };
}

function patchMembers(members: unknown[], change: PresenceChange): unknown[] {
  let changed = false;
  const next = members.map((entry) => {
    const member = asRecord(entry) as Member | null;
    const user = member && asRecord(member.user);
    const memberUserId = member?.user_id ?? user?.id;
    if (!member || !user || memberUserId !== change.userId) return entry;
    const patched = patchUser(user as User, change);
    if (patched === user) return entry;
    changed = true;
    return { ...member, user: patched };
  });
  return changed ? next : members;
}

/** Member lists come as a list, a page with `items`, or pages of either. */
function patchMemberData(data: unknown, change: PresenceChange): unknown {
  if (Array.isArray(data)) return patchMembers(data, change);
  const record = asRecord(data);
  if (!record) return data;
  if (Array.isArray(record.items)) {
    const items = patchMembers(record.items, change);
    return items === record.items ? data : { ...record, items };
  }
  if (Array.isArray(record.pages)) {
    const pages = record.pages.map((page) => patchMemberData(page, change));
    return pages.every((page, index) => page === (record.pages as unknown[])[index]) ? data : { ...record, pages };
  }
  return data;
}

function patchOnlineList(data: DataRecord, change: PresenceChange): DataRecord {
  if (!Array.isArray(data.users)) return data;
  const users = data.users as unknown[];
  if (!change.online) {
    const kept = users.filter((user) => asRecord(user)?.id !== change.userId);
    return kept.length === users.length ? data : { ...data, users: kept };
  }
  let changed = false;
  const next = users.map((entry) => {
    const user = asRecord(entry);
    if (!user || user.id !== change.userId) return entry;
    const patched = patchUser(user as User, change);
    changed ||= patched !== user;
    return patched;
  });
  return changed ? { ...data, users: next } : data;
}

function patchPresenceLookup(data: DataRecord, change: PresenceChange): DataRecord {
  const next: DataRecord = { ...data, online: change.online, ...presenceFields(change, data as User) };
  const unchanged = Object.keys(next).every((key) => Object.is(data[key], next[key]));
  return unchanged ? data : next;
}

const isRecord = (value: unknown): value is DataRecord => asRecord(value) !== null;

export function onPresenceUpdated(data: unknown, context: CentralHandlerContext): HandlerOutcome {
  const record = asRecord(data);
  if (!record) return 'pass';
  const onlineCount = integerField(record, 'online_count');
  if (onlineCount !== null) context.deps.store.setOnlineCount(onlineCount);

  const userId = integerField(record, 'user_id');
  if (userId === null) return 'pass';
  const change: PresenceChange = {
    userId,
    online: Boolean(record.online),
    status: stringField(record, 'presence_status'),
    text: stringField(record, 'presence_text'),
    updatedAt: stringField(record, 'presence_updated_at'),
  };
  const { queryClient } = context;
  updateAllCached(queryClient, realtimeKeys.allConversationMembers(), (value) => patchMemberData(value, change));
  updateAllCached(queryClient, realtimeKeys.allConversationMembersPages(), (value) => patchMemberData(value, change));
  updateCached(queryClient, realtimeKeys.onlineUsers(), isRecord, (value) => patchOnlineList(value, change));
  updateCached(queryClient, realtimeKeys.userOnline(userId), isRecord, (value) => patchPresenceLookup(value, change));
  return 'pass';
}
