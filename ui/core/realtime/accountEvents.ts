import { realtimeKeys } from './cacheKeys';
import { invalidate } from './cacheUpdates';
import { asRecord, stringField } from './fields';
import type { CentralHandlerContext, HandlerOutcome } from './handlerContext';

/** Records the suspension (which ends the session); the event goes no further. */
export function onAccountSuspended(data: unknown, context: CentralHandlerContext): HandlerOutcome {
  const record = asRecord(data) ?? {};
  const bannedUntil = stringField(record, 'banned_until');
  context.deps.store.setAccountSuspension({
    code: 'account_suspended',
    reason: stringField(record, 'reason'),
    banned_until: bannedUntil,
    permanent: record.permanent === true || bannedUntil === null,
  });
  return 'drop';
}

function invalidateStanding(context: CentralHandlerContext): void {
  invalidate(context.queryClient, realtimeKeys.moderationMe());
  invalidate(context.queryClient, realtimeKeys.notifications());
}

export function onModerationPenalty(data: unknown, context: CentralHandlerContext): HandlerOutcome {
  const record = asRecord(data);
  if (!record) return 'pass';
  const endsAt = stringField(record, 'penalty_ends_at');
  if (stringField(record, 'penalty_kind') === 'mute' && endsAt !== null) {
    context.deps.store.setMuteState(endsAt, stringField(record, 'category_label'));
  }
  invalidateStanding(context);
  return 'pass';
}

export function onViolationUpdated(data: unknown, context: CentralHandlerContext): HandlerOutcome {
  const standing = asRecord(asRecord(data)?.standing);
  if (standing && (standing.muted_until === null || typeof standing.muted_until === 'string')) {
    context.deps.store.setMuteState(standing.muted_until, stringField(standing, 'mute_reason'));
  }
  invalidateStanding(context);
  return 'pass';
}

/** Events whose only core effect is a change in the notification centre. */
export function onNotificationsChanged(_data: unknown, context: CentralHandlerContext): HandlerOutcome {
  invalidate(context.queryClient, realtimeKeys.notifications());
  return 'pass';
}
