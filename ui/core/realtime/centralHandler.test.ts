import { beforeEach, describe, expect, it, vi } from 'vitest';
import { QueryObserver, type QueryKey } from '@tanstack/react-query';
import type { Conversation, Member, Message } from '../records/types';
import { handleRealtimeEvent } from './centralHandler';
import { CoalescedReloads } from './coalescedReloads';
import { canonicalEventType } from './eventTypes';
import { createHandlerContext, type CentralHandlerContext } from './handlerContext';
import type { FreshMessage } from './hooks';
import type { MessagePages } from './messageCache';
import { testDeps, type TestDeps } from './testSupport';

const ME = 7;

let deps: TestDeps;
let context: CentralHandlerContext;
let alerts: FreshMessage[];

function dispatch(rawType: string, data: unknown): void {
  handleRealtimeEvent({ type: canonicalEventType(rawType), rawType, data, receivedAt: '2024-05-01T08:00:00.000Z' }, context);
}
const cached = <T,>(key: QueryKey) => deps.queryClient.getQueryData<T>(key);
const isStale = (key: QueryKey) => deps.queryClient.getQueryState(key)?.isInvalidated === true;
const seed = (...keys: QueryKey[]) => keys.forEach((key) => deps.queryClient.setQueryData(key, { seeded: true }));
const list = () => cached<Conversation[]>(['conversations'])!;

const incoming = (conversation_id: number, id: number, extra: Partial<Message> = {}): Message => ({
  conversation_id,
  id,
  sender_id: 3,
  created_at: '2024-05-01T09:00:00',
  content: `m${id}`,
  ...extra,
});

beforeEach(() => {
  deps = testDeps();
  context = createHandlerContext(deps, ME, new CoalescedReloads(deps.timers));
  alerts = [];
  deps.hooks.freshMessage.add((fresh) => alerts.push(fresh));
  deps.queryClient.setQueryData<Conversation[]>(
    ['conversations'],
    [
      { id: 1, last_message: incoming(1, 10), unread_count: 0, updated_at: '2024-05-01T09:00:00' },
      { id: 2, last_message: incoming(2, 20, { created_at: '2024-05-01T08:00:00' }), unread_count: 0 },
      { id: 3, my_message_setting: 'ignore', last_message: incoming(3, 30), unread_count: 0 },
      { id: 4, my_do_not_disturb: true, unread_count: 0 },
    ],
  );
  deps.queryClient.setQueryData<MessagePages>(['messages', 2], { pages: [[incoming(2, 20)]], pageParams: [undefined] });
});

describe('message.created', () => {
  it('alerts once, counts once and inserts once when delivered twice', () => {
    const message = incoming(2, 21, { metadata: { mentions: [{ user_id: ME, name: 'me' }] } });
    dispatch('message.created', message);
    dispatch('message.created', message);
    expect(alerts).toHaveLength(1);
    expect(alerts[0]).toMatchObject({ setting: 'notify', conversation: { id: 2 } });
    expect(list()[0]).toMatchObject({ id: 2, unread_count: 1, mention_pending: 'me' });
    expect(cached<MessagePages>(['messages', 2])!.pages[0].map((m) => m.id)).toEqual([20, 21]);
    expect(deps.delivered.map((e) => e.type)).toEqual(['message.created', 'message.created']);
  });

  it.each([
    ['from the user', incoming(2, 22, { sender_id: ME })],
    ['already the last message', incoming(1, 10)],
  ])('does not alert for a message %s', (_name, message) => {
    dispatch('message.created', message);
    expect(alerts).toHaveLength(0);
  });

  it('does not alert for a message already read on another device', () => {
    dispatch('conversation.read', { conversation_id: 2, user_id: ME, last_read_message_id: 25 });
    dispatch('message.created', incoming(2, 25));
    expect(alerts).toHaveLength(0);
    dispatch('message.created', incoming(2, 26));
    expect(alerts).toHaveLength(1);
  });

  it('leaves everything untouched for an ignored conversation and hides it from subscribers', () => {
    const before = list();
    const echoes: Message[] = [];
    deps.hooks.messageEcho.add((message) => echoes.push(message));
    dispatch('message.created', incoming(3, 31, { client_nonce: 'c1' }));
    expect(list()).toBe(before);
    expect(alerts).toHaveLength(0);
    expect(echoes).toHaveLength(0);
    expect(deps.delivered).toHaveLength(0);
  });

  it('reloads the list, once, for conversations it does not know, and still alerts', () => {
    seed(['conversations', 'extra']);
    dispatch('message.created', incoming(9, 90));
    dispatch('message.created', incoming(9, 91));
    expect(alerts.map((a) => a.conversation)).toEqual([undefined, undefined]);
    expect(isStale(['conversations'])).toBe(false);
    deps.timers.advance(150);
    expect(isStale(['conversations'])).toBe(true);
    expect(isStale(['conversations', 'extra'])).toBe(false);
  });

  it('hands messages with a client nonce to the outbox', () => {
    const echoes: Message[] = [];
    deps.hooks.messageEcho.add((message) => echoes.push(message));
    dispatch('message.created', incoming(2, 23, { sender_id: ME, client_nonce: 'cabc' }));
    dispatch('message.created', incoming(2, 24));
    expect(echoes.map((m) => m.client_nonce)).toEqual(['cabc']);
  });
});

describe('changes that arrive while the conversation list is fetched', () => {
  /** Starts a reload of the list whose answer the test hands over. */
  function reloadList() {
    let answer!: (list: Conversation[]) => void;
    const done = deps.queryClient.fetchQuery({
      queryKey: ['conversations'],
      queryFn: () => new Promise<Conversation[]>((resolve) => (answer = resolve)),
    });
    return (list: Conversation[]) => (answer(list), done);
  }

  it.each([
    ['read before the message was stored', 20, 0, { last: 21, unread: 1 }],
    ['read after it', 21, 1, { last: 21, unread: 1 }],
  ])('is shown once in an answer %s', async (_, lastId, unread, expected) => {
    const land = reloadList();
    dispatch('message.created', incoming(2, 21));
    await land([{ id: 2, last_message: incoming(2, lastId), unread_count: unread }]);
    expect(list()[0]).toMatchObject({ id: 2, last_message: { id: expected.last }, unread_count: expected.unread });
  });

  it('keeps a rename, a recall and a removal that came while the answer was on its way', async () => {
    const land = reloadList();
    dispatch('conversation.updated', { conversation_id: 2, title: '新名字' });
    dispatch('message.recalled', { conversation_id: 2, id: 20, recalled_at: '2024-05-01T10:00:00', content: '' });
    dispatch('conversation.deleted', { conversation_id: 1 });
    await land([
      { id: 1, unread_count: 0 },
      { id: 2, title: '旧名字', last_message: incoming(2, 20), unread_count: 0 },
    ]);
    expect(list().map((entry) => entry.id)).toEqual([2]);
    expect(list()[0]).toMatchObject({ title: '新名字' });
    expect(list()[0].last_message).toMatchObject({ id: 20, recalled_at: '2024-05-01T10:00:00', content: '' });
  });
});

describe('message changes', () => {
  it('recalls in the cache and in the list, accepting id for message_id', () => {
    deps.queryClient.setQueryData<MessagePages>(['messages', 1], { pages: [[incoming(1, 10)]], pageParams: [undefined] });
    dispatch('message.recalled', { conversation_id: 1, id: 10, recalled_at: '2024-05-01T10:00:00', content: '' });
    expect(cached<MessagePages>(['messages', 1])!.pages[0][0]).toMatchObject({ id: 10, recalled_at: '2024-05-01T10:00:00' });
    expect(list()[0].last_message).toMatchObject({ id: 10, recalled_at: '2024-05-01T10:00:00' });
  });

  it('replaces reactions and works out reacted_by_me', () => {
    dispatch('message.reaction.updated', {
      conversation_id: 2,
      message_id: 20,
      reactions: [{ emoji: '👍', users: [{ id: ME }] }, { emoji: '🎉', users: [{ id: 3 }] }, 'junk'],
    });
    const reactions = cached<MessagePages>(['messages', 2])!.pages[0][0].reactions!;
    expect(reactions.map((r) => [r.emoji, r.reacted_by_me])).toEqual([['👍', true], ['🎉', false]]);
  });

  it('sets featured and refreshes the featured list', () => {
    seed(['featured-messages', 2]);
    dispatch('message.featured.updated', { conversation_id: 2, message_id: 20, featured: true });
    expect(cached<MessagePages>(['messages', 2])!.pages[0][0].featured).toBe(true);
    expect(isStale(['featured-messages', 2])).toBe(true);
  });

  it('merges component state into the message and the last message', () => {
    deps.queryClient.setQueryData<MessagePages>(['messages', 1], {
      pages: [[incoming(1, 10, { metadata: { component_state: { b: { label: 'old', variant: 'x' } } } })]],
      pageParams: [undefined],
    });
    dispatch('message.component.updated', { conversation_id: 1, message_id: 10, component_id: 'b', state: { label: 'new' } });
    const expected = { component_state: { b: { label: 'new', variant: 'x' } } };
    expect(cached<MessagePages>(['messages', 1])!.pages[0][0].metadata).toEqual(expected);
    expect(list()[0].last_message!.metadata).toEqual({ component_state: { b: { label: 'new' } } });
  });
});

describe('conversation events', () => {
  it('merges updates into a known entry and reloads the list for an unknown one', () => {
    dispatch('conversation.updated', { conversation_id: 2, title: 'Renamed', id: 99 });
    expect(list()[1]).toMatchObject({ id: 2, title: 'Renamed' });
    dispatch('conversation.updated', { conversation_id: 50, title: 'x' });
    deps.timers.advance(150);
    expect(isStale(['conversations'])).toBe(true);
  });

  it('applies only own reads that do not go backwards', () => {
    deps.queryClient.setQueryData<Conversation[]>(['conversations'], [
      { id: 1, last_message: incoming(1, 10), unread_count: 4, mention_pending: 'me' },
    ]);
    dispatch('conversation.read', { conversation_id: 1, user_id: 3, last_read_message_id: 10 });
    expect(list()[0].unread_count).toBe(4);
    dispatch('conversation.read', { conversation_id: 1, user_id: ME, last_read_message_id: 12 });
    expect(list()[0]).toMatchObject({ unread_count: 0, mention_pending: null });
    dispatch('conversation.read', { conversation_id: 1, user_id: ME, last_read_message_id: 11 });
    expect(context.readMarks.get(1)).toBe(12);
  });

  it.each(['conversation.deleted', 'conversation.temporary.closed', 'conversation.temporary.blocked'])(
    '%s removes the conversation everywhere and deselects it',
    (type) => {
      deps.store.activeConversationId = 2;
      seed(['conversation-members', 2], ['conversation-members-page', 2, 'q'], ['conversation-members', 1]);
      dispatch(type, { conversation_id: 2 });
      expect(deps.store.activeConversationId).toBeNull();
      expect(list().map((c) => c.id)).toEqual([1, 3, 4]);
      expect(cached(['messages', 2])).toBeUndefined();
      expect(cached(['conversation-members', 2])).toBeUndefined();
      expect(cached(['conversation-members-page', 2, 'q'])).toBeUndefined();
      expect(cached(['conversation-members', 1])).toBeDefined();
      deps.timers.advance(150);
      expect(isStale(['conversations'])).toBe(true);
    },
  );

  it.each([
    ['message.created', { conversation_id: '2', id: 21 }],
    ['conversation.deleted', { conversation_id: '2' }],
    ['conversation.updated', { conversation_id: null, title: 'x' }],
    ['group.member.joined', { conversation_id: '2' }],
    ['message.created', 'not an object'],
    ['message.created', [1, 2]],
  ])('%s with unusable data changes nothing but still reaches subscribers', (type, data) => {
    const before = list();
    dispatch(type, data);
    deps.timers.advance(1000);
    expect(list()).toBe(before);
    expect(isStale(['conversations'])).toBe(false);
    expect(deps.delivered).toHaveLength(1);
  });
});

describe('friends, groups and members', () => {
  it('treats friend_request.accepted as friend.request.accepted', () => {
    seed(['friends'], ['friend-requests', 'incoming'], ['notifications'], ['group-join-requests', 'incoming']);
    dispatch('friend_request.accepted', {});
    expect(isStale(['friends'])).toBe(true);
    expect(isStale(['friend-requests', 'incoming'])).toBe(true);
    expect(isStale(['notifications'])).toBe(true);
    expect(isStale(['group-join-requests', 'incoming'])).toBe(false);
    expect(deps.delivered[0]).toMatchObject({ type: 'friend.request.accepted', rawType: 'friend_request.accepted' });
  });

  it('coalesces a burst of member events into one reload per 150 ms, and sounds only where alerted', async () => {
    const sounds: Array<[string, number]> = [];
    deps.hooks.membershipSound.add((change, id) => sounds.push([change, id]));
    seed(['conversation-members-page', 2, 'a']);
    let fetches = 0;
    const observer = new QueryObserver(deps.queryClient, {
      queryKey: ['conversation-members', 2],
      queryFn: async () => ++fetches,
      staleTime: Infinity,
    });
    const unsubscribe = observer.subscribe(() => {});
    await vi.waitFor(() => expect(observer.getCurrentResult().data).toBe(1));

    dispatch('group.member.joined', { conversation_id: 2 });
    dispatch('group.member.role_updated', { conversation_id: 2 });
    dispatch('group.member.left', { conversation_id: 4 });
    deps.timers.advance(100);
    dispatch('group.member.title_updated', { conversation_id: 2 });
    deps.timers.advance(49);
    expect(fetches).toBe(1);
    deps.timers.advance(1);
    await vi.waitFor(() => expect(observer.getCurrentResult().data).toBe(2));
    expect(isStale(['conversation-members-page', 2, 'a'])).toBe(true);
    expect(sounds).toEqual([['join', 2]]);
    expect(deps.timers.pendingCount).toBe(0);
    dispatch('group.member.mute_updated', { conversation_id: 2 });
    deps.timers.advance(150);
    await vi.waitFor(() => expect(observer.getCurrentResult().data).toBe(3));
    unsubscribe();
  });

  it('invalidates announcements and check-in caches of the conversation only', () => {
    seed(['group-announcements', 2], ['group-announcements', 1], ['group-checkin-status', 2], ['group-leaderboard', 2]);
    dispatch('group.announcement.updated', { conversation_id: 2 });
    dispatch('group.checkin.created', { conversation_id: 2 });
    expect(isStale(['group-announcements', 2])).toBe(true);
    expect(isStale(['group-announcements', 1])).toBe(false);
    expect(isStale(['group-checkin-status', 2])).toBe(true);
    expect(isStale(['group-leaderboard', 2])).toBe(true);
  });
});

describe('presence.updated', () => {
  const member = (user_id: number, text: string | null): Member => ({
    user_id,
    user: { id: user_id, username: `u${user_id}`, presence_status: 'custom', presence_text: text },
  });

  it('shows an offline user as offline everywhere and drops them from the online list', () => {
    deps.queryClient.setQueryData(['conversation-members', 2], [member(5, 'coding'), member(6, 'hi')]);
    deps.queryClient.setQueryData(['conversation-members-page', 2, ''], { items: [member(5, 'coding')], total: 1 });
    deps.queryClient.setQueryData(['online-users'], { online_count: 2, users: [{ id: 5 }, { id: 6 }] });
    deps.queryClient.setQueryData(['user-online', 5], { online: true, presence_status: 'custom', presence_text: 'coding' });
    const untouched = cached<Member[]>(['conversation-members', 2])![1];

    dispatch('presence.updated', { online_count: 41, user_id: 5, online: false, presence_text: 'still here' });

    expect(deps.store.onlineCount).toBe(41);
    const members = cached<Member[]>(['conversation-members', 2])!;
    expect(members[0].user).toMatchObject({ presence_status: 'offline', presence_text: null });
    expect(members[1]).toBe(untouched);
    expect(cached<{ items: Member[] }>(['conversation-members-page', 2, ''])!.items[0].user!.presence_status).toBe('offline');
    expect(cached<{ users: unknown[] }>(['online-users'])!.users).toEqual([{ id: 6 }]);
    expect(cached(['user-online', 5])).toMatchObject({ online: false, presence_status: 'offline', presence_text: null });
  });

  it('updates an online user, keeping fields that are not given', () => {
    deps.queryClient.setQueryData(['conversation-members', 2], [member(5, 'coding')]);
    dispatch('presence.updated', { user_id: 5, online: 1, presence_text: 'lunch', presence_updated_at: '2024-05-01T12:00:00' });
    expect(cached<Member[]>(['conversation-members', 2])![0].user).toMatchObject({
      presence_status: 'custom',
      presence_text: 'lunch',
      presence_updated_at: '2024-05-01T12:00:00',
    });
    expect(deps.store.onlineCount).toBe(0);
  });
});

describe('account and moderation', () => {
  it.each([
    [{ reason: 'spam', banned_until: null }, { reason: 'spam', banned_until: null, permanent: true }],
    [{ banned_until: '2030-01-01T00:00:00' }, { reason: null, banned_until: '2030-01-01T00:00:00', permanent: false }],
    [{ banned_until: '2030-01-01T00:00:00', permanent: true }, { banned_until: '2030-01-01T00:00:00', permanent: true }],
    ['garbage', { reason: null, banned_until: null, permanent: true }],
  ])('records the suspension %o without passing it on', (data, expected) => {
    dispatch('account.suspended', data);
    expect(deps.store.suspension).toMatchObject({ code: 'account_suspended', ...expected });
    expect(deps.store.suspension).not.toHaveProperty('appeal_token');
    expect(deps.delivered).toHaveLength(0);
  });

  it('sets the mute state from penalties and standings', () => {
    seed(['moderation', 'me'], ['notifications']);
    dispatch('moderation.penalty', { penalty_kind: 'warning', penalty_ends_at: '2030-01-01T00:00:00' });
    expect(deps.store.mute).toBeNull();
    dispatch('moderation.penalty', { penalty_kind: 'mute', penalty_ends_at: '2030-01-01T00:00:00', category_label: '刷屏' });
    expect(deps.store.mute).toEqual({ until: '2030-01-01T00:00:00', reason: '刷屏' });
    dispatch('moderation.violation.updated', { standing: { muted_until: null } });
    expect(deps.store.mute).toEqual({ until: null, reason: null });
    expect(isStale(['moderation', 'me'])).toBe(true);
    expect(isStale(['notifications'])).toBe(true);
    expect(deps.delivered.map((e) => e.type)).toEqual(['unknown', 'unknown', 'unknown']);
  });
});

describe('feature handlers and the bus', () => {
  it('runs core rows, then feature handlers, then subscribers, for known and unknown types', () => {
    const order: string[] = [];
    deps.hooks.handle('message.created', (event) => order.push(`feature:${event.type}:${list()[0].id}`));
    deps.hooks.handle('jury.*', (event) => order.push(`jury:${event.rawType}`));
    deps.bus.subscribe((event) => order.push(`bus:${event.rawType}`));
    dispatch('message.created', incoming(2, 21, { created_at: '2024-05-01T10:00:00' }));
    dispatch('jury.case.settled', { case_id: 4 });
    dispatch('brand.new.thing', { x: 1 });
    expect(order).toEqual([
      'feature:message.created:2',
      'bus:message.created',
      'jury:jury.case.settled',
      'bus:jury.case.settled',
      'bus:brand.new.thing',
    ]);
    expect(deps.delivered.at(-1)).toEqual({
      type: 'unknown',
      rawType: 'brand.new.thing',
      data: { x: 1 },
      receivedAt: '2024-05-01T08:00:00.000Z',
    });
  });

  it('keeps delivering when a subscriber or a feature handler throws', () => {
    const seen: string[] = [];
    deps.hooks.handle('connection.ready', () => {
      throw new Error('feature');
    });
    deps.bus.subscribe(() => {
      throw new Error('subscriber');
    });
    deps.bus.subscribe((event) => seen.push(event.type));
    dispatch('connection.ready', undefined);
    expect(seen).toEqual(['connection.ready']);
    expect(deps.hookErrors.map((e) => (e as Error).message)).toEqual(['feature', 'subscriber']);
  });

  it('stops delivering after unsubscribing', () => {
    const seen: string[] = [];
    const unsubscribe = deps.bus.subscribe((event) => seen.push(event.type));
    dispatch('connection.ready', undefined);
    unsubscribe();
    dispatch('connection.ready', undefined);
    expect(seen).toHaveLength(1);
  });
});
