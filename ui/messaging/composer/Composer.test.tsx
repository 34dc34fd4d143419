// @vitest-environment happy-dom
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Conversation } from '../../core/records/types';
import { setMuteState } from '../../core/state/mute';
import { queryKeys } from '../../core/state/queryKeys';
import { useAppStore } from '../../core/state/store';
import type { ComposerHandle, ComposerSlotProps } from '../timeline/chatSlots';
import { commandsOfBots } from './botCommands';
import { Composer } from './Composer';
import { clearDraft } from './drafts';

const sent = vi.hoisted(() => [] as Array<[number, unknown]>);
vi.mock('../outbox/register', () => ({ outbox: { send: (id: number, _user: unknown, request: unknown) => sent.push([id, request]) } }));
vi.mock('../../core/realtime/pageRealtime', () => ({ sendRealtime: () => true }));

const GROUP: Conversation = { id: 5, type: 'group', my_role: 'member', member_count: 3 };
const DIRECT: Conversation = { id: 6, type: 'direct' };

function setup(conversation: Conversation = GROUP) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false, staleTime: Infinity } } });
  client.setQueryData(queryKeys.moderationMe(), {});
  client.setQueryData(queryKeys.conversationBots(5), commandsOfBots([{ enabled: true, bot: { id: 1, name: '天气', commands: '/echo <text>\n/weather <city:城市>' } }]));
  client.setQueryData(queryKeys.conversationMembers(5), [{ user_id: 2, nickname: '小博', user: { id: 2, username: 'bob' } }]);
  client.setQueryData(queryKeys.conversationMemberSearch(5, '小'), [{ user_id: 2, nickname: '小博', user: { id: 2, username: 'bob' } }]);
  let handle: ComposerHandle | null = null;
  const props = (c: Conversation): ComposerSlotProps => ({
    conversationId: c.id!,
    conversation: c,
    bindHandle: (h) => (handle = h),
    scrollToLatest: vi.fn(),
    showError: vi.fn(),
  });
  const first = props(conversation);
  const view = render(
    <QueryClientProvider client={client}>
      <Composer {...first} />
    </QueryClientProvider>,
  );
  const editor = () => screen.getByRole('textbox', { name: '输入消息', hidden: true });
  /** Puts text into the editor with the caret at its end, as typing would. */
  const type = (text: string) => {
    const root = editor();
    root.append(text);
    const range = document.createRange();
    range.selectNodeContents(root);
    range.collapse(false);
    document.getSelection()!.removeAllRanges();
    document.getSelection()!.addRange(range);
    fireEvent.input(root);
  };
  const key = (name: string, init: KeyboardEventInit = {}) => fireEvent.keyDown(editor(), { key: name, ...init });
  const show = (c: Conversation) =>
    view.rerender(
      <QueryClientProvider client={client}>
        <Composer {...props(c)} />
      </QueryClientProvider>,
    );
  return { editor, type, key, show, props: first, handle: () => handle! };
}

beforeEach(() => {
  sent.length = 0;
  useAppStore.setState({ token: 't', currentUser: { id: 1, username: 'me' } });
  setMuteState(null);
  clearDraft(5);
  clearDraft(6);
});
afterEach(cleanup);

describe('composer', () => {
  it('Enter sends the trimmed text, clears the editor and follows the newest message; Shift+Enter does not send', () => {
    const t = setup();
    t.type('  你好  ');
    t.key('Enter', { shiftKey: true });
    expect(sent).toEqual([]);
    t.key('Enter');
    expect(sent).toEqual([[5, { content: '  你好', type: 'text' }]]);
    expect(t.editor().textContent).toBe('');
    expect(t.props.scrollToLatest).toHaveBeenCalledTimes(1);
    expect(screen.getByRole('button', { name: '发送' })).toHaveProperty('disabled', true);
  });

  it('a mention chosen with Enter becomes a token that is sent as a mention', () => {
    const t = setup();
    t.type('@小');
    expect(screen.getByRole('option', { name: /小博/ })).toBeTruthy();
    t.key('Enter');
    expect(t.editor().querySelector('.cmp-mention')?.textContent).toBe('@小博');
    t.type('看这里');
    t.key('Enter');
    expect(sent[0][1]).toEqual({ content: '@小博 看这里', type: 'text', metadata: { mentions: [{ user_id: 2, name: '小博' }] } });
  });

  it('Escape closes the mention picker first, then removes the quote', () => {
    const t = setup();
    act(() => t.handle().insertQuote({ message_id: 9, sender_id: 2, sender_name: '小博', preview: '周六见', type: 'text', content: '周六见', created_at: null }));
    expect(screen.getByText('回复 小博')).toBeTruthy();
    t.type('@');
    expect(screen.getByRole('listbox', { name: '提醒谁' })).toBeTruthy();
    t.key('Escape');
    expect(screen.queryByRole('listbox', { name: '提醒谁' })).toBeNull();
    expect(screen.getByText('回复 小博')).toBeTruthy();
    t.key('Escape');
    expect(screen.queryByText('回复 小博')).toBeNull();
  });

  it('bot commands: Enter inserts the active command, or sends when the text already is that command', () => {
    const t = setup();
    t.type('/ec');
    expect(screen.getByRole('listbox', { name: '机器人指令' })).toBeTruthy();
    t.key('Enter');
    expect(t.editor().textContent).toBe('/echo ');
    expect(sent).toEqual([]);
    expect(screen.getByRole('note').textContent).toContain('<text>');
    t.editor().textContent = '';
    t.type('/echo');
    t.key('Enter');
    expect(sent).toEqual([[5, { content: '/echo', type: 'text' }]]);
  });

  it('keeps a draft across a conversation switch as plain text, sent without its mention', () => {
    const t = setup();
    t.type('@小');
    t.key('Tab');
    t.type('草稿');
    t.show(DIRECT);
    expect(t.editor().textContent).toBe('');
    t.show(GROUP);
    expect(t.editor().textContent).toBe('@小博 草稿');
    expect(t.editor().querySelector('.cmp-mention')).toBeNull();
    t.key('Enter');
    expect(sent).toEqual([[5, { content: '@小博 草稿', type: 'text' }]]);
  });

  it('while muted shows the muted view and sends nothing', () => {
    const until = new Date(Date.now() + 3_600_000).toISOString();
    const t = setup();
    act(() => setMuteState(until, '刷屏'));
    expect(screen.getByText(/^禁言中，/)).toBeTruthy();
    expect(screen.getByText('原因：刷屏。')).toBeTruthy();
    t.type('还想说');
    t.key('Enter');
    expect(sent).toEqual([]);
  });

  it('the emoji panel puts a glyph at the caret and remembers it as recent', () => {
    const t = setup(DIRECT);
    t.type('好');
    fireEvent.click(screen.getByRole('button', { name: '表情' }));
    fireEvent.click(screen.getAllByRole('button', { name: '👍' })[0]);
    expect(t.editor().textContent).toBe('好👍');
    expect(JSON.parse(localStorage.getItem('wexachat.desktop.emojiRecent.1')!)).toEqual({ emojis: ['👍'], stickers: [] });
    // No group tab outside a group.
    expect(screen.queryByRole('tab', { name: '本群表情' })).toBeNull();
  });
});
