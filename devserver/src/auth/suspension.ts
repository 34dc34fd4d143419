// Account suspensions: the answer every request of a suspended user gets, and its appeal token.
import type { Db } from '../db';
import { nowIso } from '../db';
import { HttpError } from '../http/errors';
import { issueToken } from './credentials';

export interface Suspension {
  reason: string | null;
  banned_until: string | null;
}

/** The suspension in force for a user, if any (an expired one is lifted on the way). */
export function activeSuspension(db: Db, userId: number): Suspension | null {
  const row = db.prepare('SELECT reason, banned_until FROM suspensions WHERE user_id = ?').get(userId) as
    | Suspension
    | undefined;
  if (!row) return null;
  if (row.banned_until !== null && row.banned_until <= nowIso()) {
    db.prepare('DELETE FROM suspensions WHERE user_id = ?').run(userId);
    return null;
  }
  return row;
}

export function suspensionRecord(s: Suspension): Record<string, unknown> {
  return { code: 'account_suspended', reason: s.reason, banned_until: s.banned_until, permanent: s.banned_until === null };
}

/** The refusal for a suspended user, with a short-lived token that only opens the appeal pages. */
export function suspendedError(db: Db, userId: number, s: Suspension): HttpError {
  return new HttpError(403, {
    ...suspensionRecord(s),
    message: '账号已被封禁',
    appeal_token: issueToken(db, userId, 'appeal'),
  });
}
