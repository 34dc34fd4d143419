// The user's standing and the appeal of a penalty, reachable with the appeal token of a suspension.
import type { App } from '../app';
import { nowIso } from '../db';
import { activeSuspension } from '../auth/suspension';
import { conflict, notFound } from '../http/errors';
import { intParam, type Router } from '../http/router';
import { asBody, text } from '../http/validate';

interface ViolationRow {
  id: number;
  user_id: number;
  category_label: string;
  summary: string | null;
  points: number;
  penalty_kind: string | null;
  penalty_ends_at: string | null;
  penalty_permanent: number;
  appeal_status: string;
  created_at: string;
}

function violationRecord(row: ViolationRow): Record<string, unknown> {
  return {
    id: row.id,
    category_label: row.category_label,
    status: 'active',
    level: row.points > 0 ? 1 : 0,
    points: row.points,
    under_review: false,
    created_at: row.created_at,
    summary: row.summary,
    penalty_kind: row.penalty_kind,
    penalty_permanent: row.penalty_permanent === 1,
    penalty_ends_at: row.penalty_ends_at,
    source: 'admin',
    target_type: null,
    expires_at: null,
    can_appeal: row.appeal_status === 'none',
    appeal_status: row.appeal_status,
    appeal_stage: row.appeal_status === 'pending' ? 'admin' : null,
    appeal_result: null,
    appeal_decided_by: null,
    appeal_note: null,
  };
}

export function registerModerationRoutes(router: Router, app: App): void {
  const { db } = app;

  router.get('/moderation/me', (ctx) => {
    const violations = db
      .prepare('SELECT * FROM violations WHERE user_id = ? ORDER BY id DESC')
      .all(ctx.user.id) as ViolationRow[];
    const suspension = activeSuspension(db, ctx.user.id);
    return {
      points: violations.reduce((sum, v) => sum + v.points, 0),
      point_window_days: 90,
      next_threshold: null,
      next_penalty: 'none',
      ban: suspension
        ? { banned_until: suspension.banned_until, permanent: suspension.banned_until === null, reason: suspension.reason }
        : null,
      muted_until: null,
      mute_reason: null,
      violations: violations.map(violationRecord),
    };
  }, { auth: 'appeal' });

  router.post('/moderation/violations/:id/appeal', (ctx) => {
    const appeal = text(asBody(ctx.body), 'text', { min: 5, max: 2000 });
    const row = db
      .prepare('SELECT * FROM violations WHERE id = ? AND user_id = ?')
      .get(intParam(ctx, 'id'), ctx.user.id) as ViolationRow | undefined;
    if (!row) throw notFound('处罚记录不存在', 'violation_not_found');
    if (row.appeal_status !== 'none') throw conflict('每条处罚只能申诉一次', 'appeal_exists');
    db.prepare("UPDATE violations SET appeal_status = 'pending', appeal_text = ? WHERE id = ?").run(appeal, row.id);
    return violationRecord({ ...row, appeal_status: 'pending' });
  }, { auth: 'appeal' });
}

/** Records a ban as a violation and suspends the account. */
export function recordSuspension(
  app: App,
  userId: number,
  reason: string | null,
  bannedUntil: string | null,
): void {
  const now = nowIso();
  app.db.transaction(() => {
    app.db
      .prepare('INSERT OR REPLACE INTO suspensions (user_id, reason, banned_until, created_at) VALUES (?, ?, ?, ?)')
      .run(userId, reason, bannedUntil, now);
    app.db
      .prepare(
        `INSERT INTO violations (user_id, category_label, summary, points, penalty_kind, penalty_ends_at, penalty_permanent, created_at)
         VALUES (?, '违规行为', ?, 10, 'ban', ?, ?, ?)`,
      )
      .run(userId, reason, bannedUntil, bannedUntil === null ? 1 : 0, now);
  })();
}
