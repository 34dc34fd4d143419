// Pokes: one member nudges another; the conversation gets a system notice and an animation event.
import type { App } from '../app';
import { badRequest, forbidden, HttpError, notFound } from '../http/errors';
import { intParam, type Router } from '../http/router';
import { asBody, optionalText } from '../http/validate';
import { toMembers } from '../realtime/events';
import { getMember, isMuted, requireMember } from '../records/conversations';
import { messageRecord } from '../records/messages';
import { displayName, getUser } from '../records/users';
import { createMessage } from './messages';

export const POKE_ACTIONS = ['戳', '拍', '摸', '抱', '捏', '揉'] as const;
const SUFFIX_MAX_LENGTH = 16;
const POKES_PER_MINUTE = 10;

const recent = new WeakMap<App, Map<number, number[]>>();

function checkPokeRate(app: App, userId: number, now = Date.now()): void {
  let table = recent.get(app);
  if (!table) {
    table = new Map();
    recent.set(app, table);
  }
  const hits = (table.get(userId) ?? []).filter((time) => time > now - 60_000);
  if (hits.length >= POKES_PER_MINUTE) throw new HttpError(429, '戳得太频繁了，休息一下再试', 'poke_rate_limited');
  hits.push(now);
  table.set(userId, hits);
}

export function registerPokeRoutes(router: Router, app: App): void {
  const { db } = app;

  router.get('/users/poke-options', () => ({
    actions: [...POKE_ACTIONS],
    default_action: POKE_ACTIONS[0],
    suffix_max_length: SUFFIX_MAX_LENGTH,
  }));

  router.post('/conversations/:id/members/:userId/poke', (ctx) => {
    const { conv, member } = requireMember(db, intParam(ctx, 'id'), ctx.user.id);
    const targetId = intParam(ctx, 'userId');
    if (targetId === ctx.user.id) throw badRequest('不能戳自己', 'cannot_poke_self');
    const target = getMember(db, conv.id, targetId);
    const targetUser = target ? getUser(db, targetId) : undefined;
    if (!target || !targetUser) throw notFound('对方已经不在这个会话里了', 'member_not_found');
    if (isMuted(member)) throw forbidden('你已被禁言，暂时不能戳别人', 'poke_muted');
    const chosen = optionalText(asBody(ctx.body), 'action', 8);
    const own = targetUser.poke_action?.trim() || POKE_ACTIONS[0];
    if (chosen !== null && chosen !== own && !(POKE_ACTIONS as readonly string[]).includes(chosen)) {
      throw new HttpError(422, '这个动作已经不能用了', 'invalid_poke_action');
    }
    checkPokeRate(app, ctx.user.id);
    const action = chosen ?? own;
    const actorName = member.nickname?.trim() || displayName(ctx.user);
    const userName = target.nickname?.trim() || displayName(targetUser);
    const suffix = targetUser.poke_suffix?.trim() || null;
    const row = createMessage(app, conv, ctx.user.id, {
      type: 'system',
      content: [actorName, `${action}了${action}`, userName, suffix].filter(Boolean).join(' '),
      metadata: {
        system_event: 'conversation.member.poked',
        actor_id: ctx.user.id,
        user_id: targetId,
        actor_name: actorName,
        user_name: userName,
        action,
        ...(suffix ? { suffix } : {}),
      },
      mentionIds: [],
      mentionAll: false,
    });
    toMembers(app, conv.id, 'conversation.member.poked', {
      conversation_id: conv.id,
      actor_id: ctx.user.id,
      user_id: targetId,
      actor_name: actorName,
      user_name: userName,
    });
    return messageRecord(app, row, ctx.user.id);
  });
}
