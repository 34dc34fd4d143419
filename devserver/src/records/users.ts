// User rows and the user record as the client reads it.
import type { App } from '../app';
import type { Db } from '../db';

export interface UserRow {
  id: number;
  username: string;
  email: string | null;
  nickname: string | null;
  password_hash: string;
  avatar_url: string | null;
  bio: string | null;
  is_bot: number;
  platform_role: string;
  presence_status: string;
  presence_text: string | null;
  presence_updated_at: string | null;
  share_typing: number;
  poke_action: string;
  poke_suffix: string;
  ccw_student_oid: string | null;
  ccw_name: string | null;
  profile: string;
  created_at: string;
}

/** Profile-page fields kept as one JSON column, with their length limits. */
export const PROFILE_FIELDS = {
  profile_title: 30,
  profile_status: 40,
  profile_tagline: 80,
  profile_location: 40,
  profile_layout: 20,
  profile_card_style: 20,
  profile_accent_color: 16,
  profile_cover_url: 300,
} as const;

export function getUser(db: Db, id: number): UserRow | undefined {
  return db.prepare('SELECT * FROM users WHERE id = ?').get(id) as UserRow | undefined;
}

export function findUserByLogin(db: Db, login: string): UserRow | undefined {
  return db.prepare('SELECT * FROM users WHERE username = ? OR email = ?').get(login, login) as UserRow | undefined;
}

export function displayName(user: Pick<UserRow, 'nickname' | 'username'>): string {
  return user.nickname?.trim() || user.username;
}

function profileOf(row: UserRow): Record<string, unknown> {
  try {
    const parsed = JSON.parse(row.profile) as unknown;
    return parsed && typeof parsed === 'object' ? (parsed as Record<string, unknown>) : {};
  } catch {
    return {};
  }
}

/** The user record shown to anyone. */
export function userRecord(app: App, row: UserRow): Record<string, unknown> {
  const online = app.hub.isOnline(row.id);
  const profile = profileOf(row);
  return {
    id: row.id,
    username: row.username,
    nickname: row.nickname,
    email: row.email,
    avatar_url: row.avatar_url,
    bio: row.bio,
    is_bot: row.is_bot === 1,
    platform_role: row.platform_role,
    online,
    presence_status: online ? row.presence_status : 'offline',
    presence_text: online ? row.presence_text : null,
    presence_updated_at: row.presence_updated_at,
    share_typing: row.share_typing === 1,
    poke_action: row.poke_action,
    poke_suffix: row.poke_suffix,
    ccw_student_oid: row.ccw_student_oid,
    ccw_name: row.ccw_name,
    profile_interests: [],
    ...Object.fromEntries(Object.keys(PROFILE_FIELDS).map((key) => [key, profile[key] ?? null])),
    ...(Array.isArray(profile.profile_interests) ? { profile_interests: profile.profile_interests } : {}),
    created_at: row.created_at,
  };
}

/** The record of the signed-in user about themself: their own chosen presence even before a socket opens. */
export function ownUserRecord(app: App, row: UserRow): Record<string, unknown> {
  return {
    ...userRecord(app, row),
    presence_status: row.presence_status,
    presence_text: row.presence_text,
  };
}

export function userById(app: App, id: number | null): Record<string, unknown> | null {
  if (id === null) return null;
  const row = getUser(app.db, id);
  return row ? userRecord(app, row) : null;
}

export function areFriends(db: Db, a: number, b: number): boolean {
  return db.prepare('SELECT 1 FROM friendships WHERE user_id = ? AND friend_id = ?').get(a, b) !== undefined;
}
