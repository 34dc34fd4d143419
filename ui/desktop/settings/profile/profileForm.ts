// The profile form of the settings: built from the user record, compared with it, sent back.
import type { User } from '../../../core/records/types';

export const PROFILE_FIELDS = [
  'nickname',
  'bio',
  'avatar_url',
  'profile_cover_url',
  'profile_title',
  'profile_status',
  'profile_tagline',
  'profile_location',
  'profile_interests',
  'profile_layout',
  'profile_card_style',
  'profile_accent_color',
] as const;

export type ProfileField = (typeof PROFILE_FIELDS)[number];
export type ProfileForm = Record<ProfileField, string>;

export const NICKNAME_MAX = 50;
export const PRESENCE_TEXT_MAX = 40;
export const DEFAULT_ACCENT = '#168bff';

export const PROFILE_LAYOUTS = [
  { id: 'classic', label: '经典名片', description: '平衡封面和资料卡' },
  { id: 'banner', label: '沉浸封面', description: '更高头图和大头像' },
  { id: 'compact', label: '紧凑档案', description: '压缩头图突出动态' },
] as const;

export const CARD_STYLES = [
  { id: 'soft', label: '柔和', description: '浅色卡片，适合默认封面' },
  { id: 'glass', label: '玻璃', description: '半透明浮层，适合图片封面' },
  { id: 'solid', label: '纯色', description: '高对比信息卡' },
] as const;

export const ACCENT_SWATCHES = ['#168bff', '#7c3aed', '#ff4f86', '#f97316', '#10b981', '#111827'] as const;

const HEX_COLOR = /^#[0-9a-fA-F]{6}$/;

export function isAccentColor(value: unknown): value is string {
  return typeof value === 'string' && HEX_COLOR.test(value);
}

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

function oneOf(value: unknown, allowed: readonly { id: string }[]): string {
  return typeof value === 'string' && allowed.some((item) => item.id === value) ? value : allowed[0].id;
}

/** The form as it starts from a user record. */
export function formFromUser(user: User | null | undefined): ProfileForm {
  return {
    nickname: text(user?.nickname),
    bio: text(user?.bio),
    avatar_url: text(user?.avatar_url),
    profile_cover_url: text(user?.profile_cover_pending_url) || text(user?.profile_cover_url),
    profile_title: text(user?.profile_title),
    profile_status: text(user?.profile_status),
    profile_tagline: text(user?.profile_tagline),
    profile_location: text(user?.profile_location),
    profile_interests: text(user?.profile_interests),
    profile_layout: oneOf(user?.profile_layout, PROFILE_LAYOUTS),
    profile_card_style: oneOf(user?.profile_card_style, CARD_STYLES),
    profile_accent_color: isAccentColor(user?.profile_accent_color) ? user.profile_accent_color.toLowerCase() : DEFAULT_ACCENT,
  };
}

/** True while the form differs from the record (compared as JSON). */
export function isProfileDirty(form: ProfileForm, user: User | null | undefined): boolean {
  return JSON.stringify(form) !== JSON.stringify(formFromUser(user));
}

/** Body of PATCH /users/me: every field of the form; empty picture addresses are sent as null. */
export function profilePayload(form: ProfileForm): Record<ProfileField, string | null> {
  const body = {} as Record<ProfileField, string | null>;
  for (const field of PROFILE_FIELDS) body[field] = form[field];
  body.nickname = form.nickname.trim().slice(0, NICKNAME_MAX);
  body.avatar_url = form.avatar_url || null;
  body.profile_cover_url = form.profile_cover_url || null;
  if (!isAccentColor(body.profile_accent_color)) body.profile_accent_color = DEFAULT_ACCENT;
  return body;
}

/** Interest tags: split at "，", "," and white space; at most 8. */
export function interestTags(value: string): string[] {
  return value
    .split(/[，,\s]+/u)
    .map((part) => part.trim())
    .filter((part) => part !== '')
    .slice(0, 8);
}

/** Body of PATCH /users/me/presence for a preset or a typed custom text. */
export function presencePayload(
  choice: { status: string } | { text: string },
  currentStatus: string,
): { presence_status: string; presence_text: string | null } {
  if ('status' in choice) return { presence_status: choice.status, presence_text: null };
  const typed = choice.text.trim().slice(0, PRESENCE_TEXT_MAX);
  if (typed !== '') return { presence_status: 'custom', presence_text: typed };
  // A custom status needs text; clearing it falls back to plain online.
  return { presence_status: currentStatus === 'custom' ? 'online' : currentStatus, presence_text: null };
}
