import { ApiError } from './errors';

/** Why and until when the account is suspended; ends the session wherever it appears. */
export interface AccountSuspension {
  code: 'account_suspended';
  reason: string | null;
  banned_until: string | null;
  permanent: boolean;
  /** Absent in the realtime form. */
  appeal_token?: string | null;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function stringOrNull(value: unknown): string | null {
  return typeof value === 'string' ? value : null;
}

/** Reads a suspension from an ApiError or a parsed error body; null when it is none. */
export function parseAccountSuspension(input: unknown): AccountSuspension | null {
  const body = input instanceof ApiError ? input.detail : input;
  if (!isRecord(body)) return null;
  const record = isRecord(body.detail) ? body.detail : body;
  if (record.code !== 'account_suspended') return null;
  const bannedUntil = stringOrNull(record.banned_until);
  return {
    code: 'account_suspended',
    reason: stringOrNull(record.reason),
    banned_until: bannedUntil,
    permanent: record.permanent === true || bannedUntil === null,
    appeal_token: stringOrNull(record.appeal_token),
  };
}

/** The realtime `account.suspended` event carries the same fields without an appeal token. */
export function suspensionFromEvent(data: unknown): AccountSuspension | null {
  if (!isRecord(data)) return null;
  const bannedUntil = stringOrNull(data.banned_until);
  return {
    code: 'account_suspended',
    reason: stringOrNull(data.reason),
    banned_until: bannedUntil,
    permanent: data.permanent === true || bannedUntil === null,
  };
}
