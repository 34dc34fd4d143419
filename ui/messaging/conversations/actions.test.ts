import { QueryClient, QueryObserver } from '@tanstack/react-query';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Conversation } from '../../core/records/types';
import { useAppStore } from '../../core/state/store';
import { raiseReadWatermark } from '../timeline/readWatermark';
import { setMessageSetting, setPinned, endTemporaryConversation } from './actions';
import * as api from './api';
import { loadConversations } from './conversationsQuery';
import { pinOverrides } from './pinState';

vi.mock('./api', () => ({
  fetchConversations: vi.fn(),
  patchMySettings: vi.fn(),
  saveMessageSetting: vi.fn(),
  requestTemporaryEnd: vi.fn(),
  requestGroupInviteUrl: vi.fn(),
  requestDirectConversation: vi.fn(),
}));

const KEY = ['conversations'];
const server: Conversation[] = [
  { id: 1, type: 'group', updated_at: '2024-05-01T08:10:00Z', unread_count: 2, mention_pending: 'me', last_message: { id: 30 } },
  { id: 2, type: 'direct', updated_at: '2024-05-01T08:20:00Z', unread_count: 4, last_message: { id: 41 } },
];

let client: QueryClient;
let stopObserving: () => void;

beforeEach(() => {
  client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  vi.mocked(api.fetchConversations).mockImplementation(async () => structuredClone(server) as never);
  client.setQueryData(KEY, structuredClone(server));
  // An observer, so invalidation refetches as it does on screen.
  stopObserving = new QueryObserver(client, { queryKey: KEY, queryFn: loadConversations, staleTime: Infinity }).subscribe(() => undefined);
  useAppStore.getState().setSession('token', { id: 9, username: 'me' });
});
afterEach(() => {
  stopObserving();
  useAppStore.getState().logout();
  vi.clearAllMocks();
});

const entry = (id: number) => (client.getQueryData(KEY) as Conversation[]).find((c) => c.id === id);

describe('loading the list', () => {
  it('selects the first conversation in server order when nothing is selected', async () => {
    await loadConversations();
    expect(useAppStore.getState().activeConversationId).toBe(1);
    useAppStore.getState().setActiveConversationIdOnly(2);
    await loadConversations();
    expect(useAppStore.getState().activeConversationId).toBe(2);
  });

  it('drops a badge that a local read already covered', async () => {
    raiseReadWatermark(1, 30);
    raiseReadWatermark(2, 40);
    const [first, second] = await loadConversations();
    expect(first).toMatchObject({ unread_count: 0, mention_pending: null });
    expect(second).toMatchObject({ unread_count: 4 });
  });
});

describe('optimistic settings', () => {
  it('pins at once with an override while the request runs, then reloads the server state', async () => {
    let finish!: (value: unknown) => void;
    vi.mocked(api.patchMySettings).mockReturnValue(new Promise((resolve) => (finish = resolve)));
    const pending = setPinned(client, 1, true);
    await vi.waitFor(() => expect(entry(1)?.my_pinned).toBe(true));
    expect((client.getQueryData(KEY) as Conversation[])[0].id).toBe(1);
    expect(pinOverrides.get().get(1)).toBe(true);
    expect(api.patchMySettings).toHaveBeenCalledWith(1, { pinned: true });

    finish({});
    await pending;
    expect(pinOverrides.get().has(1)).toBe(false);
    // The server never stored the pin, so the reload takes it back.
    await vi.waitFor(() => expect(entry(1)?.my_pinned).toBeUndefined());
  });

  it('a failed message-setting change is replaced by the server state, without a notice', async () => {
    let fail!: (error: Error) => void;
    vi.mocked(api.saveMessageSetting).mockReturnValue(new Promise((_, reject) => (fail = reject)));
    const pending = setMessageSetting(client, 2, 'ignore');
    await vi.waitFor(() => expect(entry(2)).toMatchObject({ my_message_setting: 'ignore', my_do_not_disturb: true }));
    fail(new Error('boom'));
    await pending;
    await vi.waitFor(() => expect(entry(2)?.my_message_setting).toBeUndefined());
  });

  it('closing a temporary conversation clears the selection; a failure answers its text', async () => {
    useAppStore.getState().setActiveConversationIdOnly(2);
    vi.mocked(api.requestTemporaryEnd).mockRejectedValueOnce(new Error('x'));
    expect(await endTemporaryConversation(client, 2, 'block')).toBe('屏蔽临时会话失败，请稍后重试。');
    expect(useAppStore.getState().activeConversationId).toBe(2);
    vi.mocked(api.requestTemporaryEnd).mockResolvedValueOnce({});
    expect(await endTemporaryConversation(client, 2, 'close')).toBeNull();
    expect(useAppStore.getState().activeConversationId).not.toBe(2);
  });
});
