// Server records as the client holds them: plain JSON objects with the server's snake_case
// members. Every member is optional because every reader must tolerate its absence.

/** ISO-8601 time string; without a zone designator it is UTC. */
export type IsoTime = string;

export type PresenceStatus =
  | 'online'
  | 'creating'
  | 'busy'
  | 'dnd'
  | 'away'
  | 'custom'
  | 'offline'
  | (string & {});

export type ConversationType = 'direct' | 'group';
export type MemberRole = 'owner' | 'admin' | 'member';
export type MessageSetting = 'notify' | 'silent' | 'ignore';
export type MentionPending = 'me' | 'all';
export type JoinMode = 'open' | 'approval' | 'question' | 'invite_only';

export interface User {
  id?: number;
  username?: string;
  nickname?: string | null;
  email?: string | null;
  avatar_url?: string | null;
  bio?: string | null;
  is_bot?: boolean;
  presence_status?: PresenceStatus;
  presence_text?: string | null;
  presence_updated_at?: IsoTime | null;
  /** false: this user's client sends no typing notices; missing counts as true. */
  share_typing?: boolean;
  poke_action?: string;
  poke_suffix?: string;
  platform_role?: string;
  // Passed through for the community features that read them.
  account_level?: unknown;
  jury_badge?: unknown;
  cosmetics?: unknown;
  is_birthday_today?: boolean;
  ccw_student_oid?: string | null;
  ccw_name?: string | null;
  ccw_avatar_url?: string | null;
  ccw_bio?: string | null;
  profile_title?: string | null;
  profile_tagline?: string | null;
  profile_status?: string | null;
  profile_location?: string | null;
  profile_interests?: unknown;
  profile_layout?: string | null;
  profile_card_style?: string | null;
  profile_accent_color?: string | null;
  profile_cover_url?: string | null;
  profile_cover_pending_url?: string | null;
  profile_cover_moderation_status?: string | null;
  [extra: string]: unknown;
}

/** A user record that passed the signed-in-user shape check. */
export type SignedInUser = User & { id: number; username: string };

export interface Reaction {
  emoji?: string;
  count?: number;
  reacted_by_me?: boolean;
  users?: User[];
}

export interface Message {
  /** Negative while this client is still sending it. */
  id?: number;
  conversation_id?: number;
  sender_id?: number | null;
  sender?: User | null;
  sender_display_name?: string | null;
  sender_title?: string | null;
  sender_level?: number | null;
  sender_role?: string | null;
  type?: string;
  content?: string;
  metadata?: Record<string, unknown> | null;
  created_at?: IsoTime;
  recalled_at?: IsoTime | null;
  reactions?: Reaction[];
  featured?: boolean;
  bookmarked_by_me?: boolean;
  client_nonce?: string;
  [extra: string]: unknown;
}

export interface Member {
  id?: number;
  user_id?: number;
  user?: User;
  role?: MemberRole;
  nickname?: string | null;
  remark?: string | null;
  title?: string | null;
  muted?: boolean;
  muted_until?: IsoTime | null;
  joined_at?: IsoTime;
  pinned?: boolean;
  do_not_disturb?: boolean;
  last_read_message_id?: number | null;
  [extra: string]: unknown;
}

export interface Conversation {
  id?: number;
  type?: ConversationType;
  title?: string | null;
  display_title?: string | null;
  description?: string | null;
  category?: string | null;
  avatar_url?: string | null;
  member_count?: number;
  created_by_id?: number;
  created_at?: IsoTime;
  updated_at?: IsoTime;
  last_message?: Message | null;
  unread_count?: number;
  mention_pending?: MentionPending | null;
  my_role?: MemberRole;
  my_pinned?: boolean;
  my_message_setting?: MessageSetting;
  my_do_not_disturb?: boolean;
  my_remark?: string | null;
  my_last_read_message_id?: number | null;
  is_temporary?: boolean;
  is_friend?: boolean;
  direct_user?: User;
  members?: Member[];
  announcement?: string | null;
  all_muted?: boolean;
  message_rate_limit_per_minute?: number;
  join_mode?: JoinMode;
  join_question?: string | null;
  auto_approve?: boolean;
  pending_join_request_count?: number;
  tasks_enabled?: boolean;
  task_creation_permission?: 'members' | 'admins';
  level_titles_enabled?: boolean;
  level_titles?: unknown;
  file_default_ttl_hours?: number | null;
  red_packet_pending?: unknown;
  [extra: string]: unknown;
}

/** Answer of GET /users/{id}/online. */
export interface UserOnlineStatus {
  online?: boolean;
  presence_status?: PresenceStatus;
  presence_text?: string | null;
  presence_updated_at?: IsoTime | null;
}

/** Answer of GET /users/online. */
export interface OnlineUsers {
  online_count?: number;
  users?: User[];
}

/** Answer of GET /users/online-count. */
export interface OnlineCount {
  online_count?: number;
}

/** Answer of the paged member list. */
export interface MemberPage {
  items?: Member[];
  total?: number;
  limit?: number;
  offset?: number;
  has_more?: boolean;
}
