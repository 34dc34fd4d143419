// Demo data: four people, friendships, two groups, direct chats with history, a picture and a voice clip.
import type { App } from './app';
import { nowIso } from './db';
import { DEMO_VOICE_DURATION_MS, demoPicture, demoVoice } from './media/demoMedia';
import { getConversation, type ConversationRow } from './records/conversations';
import { createAccount } from './routes/auth';
import { ensureDirect } from './routes/conversations';
import { befriend } from './routes/friends';
import { createMessage, type NewMessage } from './routes/messages';
import { storeUpload } from './routes/uploads';

export interface DemoData {
  users: Record<'alice' | 'bob' | 'carol' | 'dave', number>;
  groupId: number;
  openGroupId: number;
  directId: number;
}

const PEOPLE = [
  { username: 'alice', nickname: 'Alice 爱丽丝', bio: '喜欢做 Scratch 平台跳跃游戏', email: 'alice@example.com', ccw: 'demo-alice' },
  { username: 'bob', nickname: 'Bob 小博', bio: '音乐和动画', email: 'bob@example.com', ccw: null },
  { username: 'carol', nickname: 'Carol 卡萝', bio: '在学做 3D 渲染器', email: 'carol@example.com', ccw: null },
  { username: 'dave', nickname: 'Dave 大卫', bio: '刚来的新人', email: 'dave@example.com', ccw: null },
] as const;

function group(app: App, title: string, ownerId: number, others: [number, 'admin' | 'member'][], extra: Partial<ConversationRow>): number {
  const now = nowIso();
  const info = app.db
    .prepare(
      `INSERT INTO conversations (type, title, description, category, created_by_id, join_mode, created_at, updated_at)
       VALUES ('group', @title, @description, @category, @owner, @join_mode, @now, @now)`,
    )
    .run({ title, owner: ownerId, now, description: extra.description ?? null, category: extra.category ?? null, join_mode: extra.join_mode ?? 'approval' });
  const id = Number(info.lastInsertRowid);
  const add = app.db.prepare('INSERT INTO members (conversation_id, user_id, role, joined_at) VALUES (?, ?, ?, ?)');
  add.run(id, ownerId, 'owner', now);
  for (const [userId, role] of others) add.run(id, userId, role, now);
  return id;
}

export async function seedDemo(app: App): Promise<DemoData> {
  const ids = {} as DemoData['users'];
  for (const person of PEOPLE) {
    const user = await createAccount(app, {
      username: person.username,
      password: app.config.demoPassword,
      nickname: person.nickname,
      email: person.email,
      ccw_student_oid: person.ccw,
    });
    app.db.prepare('UPDATE users SET bio = ?, ccw_name = ? WHERE id = ?').run(person.bio, person.ccw ? '爱丽丝的 CCW' : null, user.id);
    ids[person.username] = user.id;
  }
  const { alice, bob, carol, dave } = ids;
  for (const [a, b] of [[alice, bob], [alice, carol], [bob, carol], [alice, dave]]) befriend(app.db, a, b);
  const now = nowIso();
  app.db.prepare('INSERT INTO friend_requests (requester_id, receiver_id, created_at, updated_at) VALUES (?, ?, ?, ?)').run(dave, bob, now, now);

  const groupId = group(app, 'Scratch 创作小组', alice, [[bob, 'admin'], [carol, 'member'], [dave, 'member']], {
    description: '一起做作品、互相点评', category: '更多兴趣',
  });
  const openGroupId = group(app, '像素画交流', carol, [[bob, 'member']], { description: '分享像素画和角色造型', category: '更多兴趣', join_mode: 'open' });
  const direct = ensureDirect(app, alice, bob, false);
  const carolDirect = ensureDirect(app, alice, carol, false);

  const picture = storeUpload(app, 'message-image', demoPicture(), { contentType: 'image/png', ext: 'png' }, bob);
  const voice = storeUpload(app, 'message-voice', demoVoice(), { contentType: 'audio/wav', ext: 'wav' }, alice);

  let clock = Date.now() - 26 * 3600_000;
  const say = (conv: ConversationRow, sender: number, content: string, more: Partial<NewMessage> = {}) => {
    clock += 4 * 60_000;
    return createMessage(app, conv, sender, {
      type: 'text', content, metadata: null, mentionIds: [], mentionAll: false, createdAt: new Date(clock).toISOString(), ...more,
    });
  };

  const first = say(direct, bob, '早！昨天那个平台跳跃的作品我玩通关了 😄');
  say(direct, alice, '哇，第三关的移动平台是不是有点难？');
  say(direct, bob, '还好，就是碰撞检测偶尔会卡进墙里');
  say(direct, alice, '我把判定改成先移动 x 再移动 y 试试', {
    metadata: { quote: { message_id: first.id, sender_id: bob, sender_name: 'Bob 小博', preview: first.content, type: 'text', content: first.content, created_at: first.created_at } },
  });
  say(direct, bob, '', { type: 'image', content: picture.url });
  say(direct, bob, '这是我画的新背景，可以直接用');
  say(direct, alice, '', {
    type: 'voice',
    content: voice.url,
    metadata: { voice: { duration_ms: DEMO_VOICE_DURATION_MS, content_type: 'audio/wav', size: voice.size, waveform: [0.3, 0.8, 0.5, 0.9, 0.4, 0.7, 0.6, 0.8, 0.3, 0.5] } },
  });
  const liked = say(direct, alice, '太好看了！今晚就换上');
  app.db.prepare('INSERT INTO reactions (message_id, user_id, emoji, created_at) VALUES (?, ?, ?, ?)').run(liked.id, bob, '👍', nowIso());
  say(direct, bob, '换好了发我看看 👀');

  const team = getConversation(app.db, groupId)!;
  say(team, alice, '欢迎大家来到创作小组！每周五晚上一起点评作品');
  say(team, carol, '我最近在做一个 3D 迷宫，有兴趣的可以一起');
  say(team, dave, '大家好，我是新来的 Dave');
  say(team, bob, '欢迎欢迎～');
  say(team, carol, '@Alice 爱丽丝 周五可以帮我看看迷宫的性能吗？', { metadata: { mentions: [{ user_id: alice, name: 'Alice 爱丽丝' }] }, mentionIds: [alice] });
  say(team, alice, '@全体成员 本周五 20:00 作品点评，记得带上作品链接', { metadata: { mention_all: true }, mentionAll: true });
  say(team, dave, '收到！');

  say(carolDirect, carol, '迷宫的 3D 渲染卡在射线投射那里了');
  say(carolDirect, alice, '周五一起看看');
  say(getConversation(app.db, openGroupId)!, carol, '今天画了一只 16×16 的小猫');

  // Conversations look as old as their history.
  app.db
    .prepare(
      `UPDATE conversations SET created_at = @start,
       updated_at = COALESCE((SELECT MAX(created_at) FROM messages WHERE conversation_id = conversations.id), @start)`,
    )
    .run({ start: new Date(Date.now() - 27 * 3600_000).toISOString() });

  // Everyone has read everything except Alice, who has the last three group messages waiting.
  app.db.prepare('UPDATE members SET last_read_message_id = (SELECT MAX(id) FROM messages WHERE conversation_id = members.conversation_id)').run();
  app.db
    .prepare('UPDATE members SET last_read_message_id = (SELECT MAX(id) - 3 FROM messages WHERE conversation_id = ?) WHERE conversation_id = ? AND user_id = ?')
    .run(groupId, groupId, alice);
  return { users: ids, groupId, openGroupId, directId: direct.id };
}
