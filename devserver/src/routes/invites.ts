// Invite links for users and groups.
import { randomBytes } from 'node:crypto';
import type { App } from '../app';
import { nowIso } from '../db';
import { forbidden, notFound } from '../http/errors';
import { intParam, type Router } from '../http/router';
import { toUsers } from '../realtime/events';
import { getConversation, getMember, requireMember } from '../records/conversations';
import { areFriends, getUser, userRecord } from '../records/users';
import { ensureDirect } from './conversations';
import { befriend } from './friends';
import { joinGroup, memberCount } from './groups';

interface InviteRow {
  token: string;
  target_type: 'user' | 'group';
  target_id: number;
  created_by_id: number;
}

function createInvite(app: App, type: 'user' | 'group', targetId: number, userId: number) {
  const token = randomBytes(16).toString('base64url');
  app.db
    .prepare('INSERT INTO invites (token, target_type, target_id, created_by_id, created_at) VALUES (?, ?, ?, ?, ?)')
    .run(token, type, targetId, userId, nowIso());
  return { token, url: `${app.config.publicUrl}/?invite=${token}` };
}

export function registerInviteRoutes(router: Router, app: App): void {
  const { db } = app;
  const getInvite = (token: string): InviteRow => {
    const row = db.prepare('SELECT * FROM invites WHERE token = ?').get(token) as InviteRow | undefined;
    if (!row) throw notFound('邀请链接无效或已不可用', 'invite_not_found');
    return row;
  };

  router.post('/invites/user/:id', (ctx) => {
    if (intParam(ctx, 'id') !== ctx.user.id) throw forbidden('只能分享自己的主页', 'not_yourself');
    return createInvite(app, 'user', ctx.user.id, ctx.user.id);
  });

  router.post('/invites/group/:id', (ctx) => {
    const { conv, member } = requireMember(db, intParam(ctx, 'id'), ctx.user.id);
    if (conv.type !== 'group') throw notFound('群聊不存在', 'group_not_found');
    if (conv.join_mode === 'invite_only' && member.role === 'member') throw forbidden('只有群主和管理员可以邀请', 'not_group_manager');
    return createInvite(app, 'group', conv.id, ctx.user.id);
  });

  router.get('/invites/*token', (ctx) => {
    const invite = getInvite(ctx.params.token);
    if (invite.target_type === 'user') {
      const user = getUser(db, invite.target_id);
      if (!user) throw notFound('邀请链接无效或已不可用', 'invite_not_found');
      return { target_type: 'user', user: userRecord(app, user), already_friends: areFriends(db, ctx.user.id, user.id) || user.id === ctx.user.id };
    }
    const conv = getConversation(db, invite.target_id);
    if (!conv) throw notFound('邀请链接无效或已不可用', 'invite_not_found');
    return {
      target_type: 'group',
      group: { id: conv.id, title: conv.title, avatar_url: conv.avatar_url, member_count: memberCount(app, conv.id), category: conv.category, description: conv.description },
      already_joined: getMember(db, conv.id, ctx.user.id) !== undefined,
    };
  });

  router.post('/invites/*token/accept', (ctx) => {
    const invite = getInvite(ctx.params.token);
    if (invite.target_type === 'group') {
      const conv = getConversation(db, invite.target_id);
      if (!conv) throw notFound('邀请链接无效或已不可用', 'invite_not_found');
      const already = getMember(db, conv.id, ctx.user.id) !== undefined;
      joinGroup(app, conv, ctx.user.id);
      return { status: already ? 'already_joined' : 'joined', conversation_id: conv.id };
    }
    const other = invite.target_id;
    if (other === ctx.user.id) return { status: 'self' };
    const was = areFriends(db, ctx.user.id, other);
    // The person who shared the link asked for the friendship; following it completes it.
    befriend(db, ctx.user.id, other);
    const conv = ensureDirect(app, ctx.user.id, other, false);
    if (!was) toUsers(app, [ctx.user.id, other], 'friend.request.accepted', { requester_id: other, receiver_id: ctx.user.id });
    return { status: was ? 'already_friends' : 'friends', conversation_id: conv.id };
  });
}
