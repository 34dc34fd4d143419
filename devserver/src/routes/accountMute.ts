// Account mutes: a moderator's mute is a violation with the penalty "mute"; while it runs the
// user's messages are refused with `account_muted` and the standing carries its end and reason.
import type { App } from '../app';
import { nowIso } from '../db';
import { forbidden, HttpError, invalidField, notFound } from '../http/errors';
import { intParam, type Ctx, type Route, type Router } from '../http/router';
import { asBody, optionalText } from '../http/validate';
import { getUser } from '../records/users';

const MAX_MUTE_MINUTES = 365 * 24 * 60;

export interface ActiveMute {
  muted_until: string;
  reason: string;
}

export function activeMute(app: App, userId: number, now = nowIso()): ActiveMute | null {
  const row = app.db
    .prepare(
      `SELECT penalty_ends_at AS until, category_label AS reason FROM violations
       WHERE user_id = ? AND penalty_kind = 'mute' AND penalty_ends_at > ? ORDER BY penalty_ends_at DESC LIMIT 1`,
    )
    .get(userId, now) as { until: string; reason: string } | undefined;
  return row ? { muted_until: row.until, reason: row.reason } : null;
}

/** Records the mute and tells the user's sessions at once. */
export function recordMute(app: App, userId: number, minutes: number, reason: string): ActiveMute {
  const until = new Date(Date.now() + minutes * 60_000).toISOString();
  app.db
    .prepare(
      `INSERT INTO violations (user_id, category_label, summary, points, penalty_kind, penalty_ends_at, penalty_permanent, created_at)
       VALUES (?, ?, ?, 2, 'mute', ?, 0, ?)`,
    )
    .run(userId, reason, reason, until, nowIso());
  app.hub.emit([userId], 'moderation.penalty', { penalty_kind: 'mute', penalty_ends_at: until, category_label: reason });
  return { muted_until: until, reason };
}

function mutedError(mute: ActiveMute): HttpError {
  return new HttpError(403, { message: '你已被禁言，暂时不能发言', code: 'account_muted', muted_until: mute.muted_until, reason: mute.reason });
}

/** Wraps the handler of an already registered route. */
function wrapRoute(router: Router, method: string, samplePath: string, wrap: (inner: Route['handler']) => Route['handler']): void {
  const route = router.routes.find((r) => r.method === method && r.pattern.test(samplePath));
  if (!route) throw new Error(`no route ${method} ${samplePath} to guard`);
  route.handler = wrap(route.handler);
}

/** Registered after the message and moderation routes, whose handlers it guards. */
export function registerAccountMute(router: Router, app: App): void {
  router.post('/moderation/users/:userId/mute', (ctx: Ctx) => {
    if (ctx.user.platform_role !== 'admin') throw forbidden('只有管理员可以禁言用户', 'not_admin');
    const target = getUser(app.db, intParam(ctx, 'userId'));
    if (!target) throw notFound('用户不存在', 'user_not_found');
    const body = asBody(ctx.body);
    const minutes = body.minutes;
    if (typeof minutes !== 'number' || !Number.isSafeInteger(minutes) || minutes < 1 || minutes > MAX_MUTE_MINUTES) {
      throw invalidField('minutes', `Input should be an integer from 1 to ${MAX_MUTE_MINUTES}`);
    }
    return recordMute(app, target.id, minutes, optionalText(body, 'reason', 100) ?? '违规行为');
  });

  wrapRoute(router, 'POST', '/conversations/1/messages', (inner) => (ctx) => {
    const mute = activeMute(app, ctx.user.id);
    if (mute) throw mutedError(mute);
    return inner(ctx);
  });

  wrapRoute(router, 'GET', '/moderation/me', (inner) => async (ctx) => {
    const standing = await inner(ctx);
    const mute = activeMute(app, ctx.user.id);
    return mute ? { ...(standing as object), muted_until: mute.muted_until, mute_reason: mute.reason } : standing;
  });
}
