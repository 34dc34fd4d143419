// The actions of rows and of the message menu, bound to one timeline. The returned object keeps
// its identity for the life of the timeline; it reads the latest state through a ref.
import { useQueryClient } from '@tanstack/react-query';
import { useMemo, useRef, useState } from 'react';
import { copyTextOf } from '../content/copyText';
import { messageKind } from '../content/messageKind';
import { senderNameOf } from '../content/messageBasics';
import { shortenText, summarizeMessage } from '../content/summary';
import type { ForwardBundle } from '../content/forwardBundle';
import { messageSenderId } from '../../core/records/messages';
import type { Conversation, Message, User } from '../../core/records/types';
import { toast } from '../../core/state/toastStore';
import { copyToClipboard } from '../../desktop/common/clipboard';
import type { ComposerHandle, QuoteDraft } from './chatSlots';
import { timelineExtensions } from './chatSlots';
import { AVATAR_CLICK_MS } from './constants';
import {
  ACTION_ERRORS,
  actionErrorText,
  addFavoriteSticker,
  deleteMessage,
  recallMessage,
  toggleBookmark,
  toggleFeatured,
  toggleReaction,
} from './messageActions';
import type { MenuAction } from './messageMenu';
import { pendingSource } from './pendingSource';
import { pokeMember } from './pokes';
import { readRecentReactions, rememberReaction } from './reactionRecent';
import type { RowActions } from './rowActions';
import type { SelectionState } from './useSelection';
import type { TimelineRow } from './useTimelineData';

export interface MenuState {
  row: TimelineRow;
  x: number;
  y: number;
  picture: string | null;
}

export interface Popups {
  menu: MenuState | null;
  picker: { message: Message; x: number; y: number } | null;
  forward: readonly number[] | null;
  confirmRecall: Message | null;
  viewer: { images: string[]; index: number } | null;
  bundle: ForwardBundle | null;
  recent: readonly string[];
}

export interface TimelineEnv {
  conversationId: number;
  conversation: Conversation | undefined;
  currentUser: User | null;
  composer: React.RefObject<ComposerHandle | null>;
  selection: SelectionState;
  onError(text: string | null): void;
  scrollToLatest(): void;
}

const NO_POPUPS: Popups = { menu: null, picker: null, forward: null, confirmRecall: null, viewer: null, bundle: null, recent: [] };

function quoteOf(message: Message): QuoteDraft {
  return {
    message_id: message.id ?? 0,
    sender_id: messageSenderId(message),
    sender_name: senderNameOf(message),
    preview: shortenText(summarizeMessage(message), 120),
    type: typeof message.type === 'string' ? message.type : 'text',
    content: typeof message.content === 'string' ? message.content : '',
    created_at: typeof message.created_at === 'string' ? message.created_at : null,
  };
}

export function useRowActions(env: TimelineEnv) {
  const queryClient = useQueryClient();
  const [popups, setPopups] = useState<Popups>(() => ({ ...NO_POPUPS, recent: readRecentReactions() }));
  const latest = useRef(env);
  latest.current = env;
  const avatarTimer = useRef<{ userId: number; timer: ReturnType<typeof setTimeout> } | null>(null);

  const operations = useMemo(() => {
    const me = () => (typeof latest.current.currentUser?.id === 'number' ? latest.current.currentUser.id : null);
    const fail = (error: unknown, fallback: string) => latest.current.onError(actionErrorText(error, fallback));
    const done = () => latest.current.onError(null);
    const patch = (change: Partial<Popups>) => setPopups((current) => ({ ...current, ...change }));

    const react = (message: Message, emoji: string) => {
      if (typeof message.id !== 'number' || message.id <= 0 || messageKind(message) === 'recalled') return;
      const had = (message.reactions ?? []).some((reaction) => reaction?.emoji === emoji && reaction.reacted_by_me === true);
      if (!had) patch({ recent: rememberReaction(emoji) });
      toggleReaction(queryClient, latest.current.conversationId, message.id, emoji, me()).then(done, (error) => fail(error, ACTION_ERRORS.reaction));
    };

    const quote = (message: Message) => {
      if (typeof message.id !== 'number' || message.id <= 0 || messageKind(message) === 'recalled') return;
      const { conversation, composer } = latest.current;
      const senderId = messageSenderId(message);
      const mention = conversation?.type === 'group' && senderId !== null && senderId !== me() ? { user_id: senderId, name: senderNameOf(message) } : undefined;
      composer.current?.insertQuote(quoteOf(message), mention);
    };

    const recall = (message: Message) => {
      if (typeof message.id !== 'number') return;
      recallMessage(queryClient, latest.current.conversationId, message.id).then(done, (error) => fail(error, ACTION_ERRORS.recall));
    };

    const runMenu = (action: MenuAction, state: MenuState) => {
      const { message } = state.row;
      const id = message.id;
      if (typeof id !== 'number') return;
      const { conversationId, conversation, selection } = latest.current;
      const ext = timelineExtensions();
      switch (action) {
        case 'copy':
          void copyToClipboard(copyTextOf(message)).then((ok) => (ok ? toast.success('已复制') : undefined));
          return;
        case 'add-sticker':
          if (!state.picture) return;
          addFavoriteSticker(state.picture).then(() => {
            done();
            toast.success('已添加到收藏表情');
          }, (error) => fail(error, ACTION_ERRORS.sticker));
          return;
        case 'quote':
          quote(message);
          return;
        case 'forward':
          patch({ forward: [id] });
          return;
        case 'multi-select':
          selection.begin(message);
          return;
        case 'bookmark':
          toggleBookmark(queryClient, conversationId, id).then((on) => {
            done();
            toast.success(on ? '已收藏' : '已取消收藏');
          }, (error) => fail(error, ACTION_ERRORS.bookmark));
          return;
        case 'feature':
          toggleFeatured(queryClient, conversationId, id).then((on) => {
            done();
            toast.success(on ? '已设为群精华' : '已取消精华');
          }, (error) => fail(error, ACTION_ERRORS.feature));
          return;
        case 'todo':
          ext.todo?.toggle(message, conversation).catch((error: unknown) => fail(error, '群待办更新失败，请稍后重试。'));
          return;
        case 'recall': {
          const kind = messageKind(message);
          if (kind === 'red_packet' || kind === 'gift') patch({ confirmRecall: message });
          else recall(message);
          return;
        }
        case 'delete':
          deleteMessage(queryClient, conversationId, id).then(done, (error) => fail(error, ACTION_ERRORS.delete));
          return;
        case 'report': {
          const summary = shortenText(summarizeMessage(message), 48);
          ext.openReport?.(message, `消息：${summary || '空消息'}`);
          return;
        }
      }
    };

    const actions: RowActions = {
      openMenu: (row, x, y, picture) => patch({ menu: { row, x, y, picture: picture ?? null }, picker: null }),
      openPicker: (message, anchor) => {
        const box = anchor.getBoundingClientRect();
        patch({ picker: { message, x: box.left, y: box.bottom + 4 }, menu: null });
      },
      toggleReaction: react,
      quote,
      forward: (message) => {
        if (typeof message.id === 'number' && message.id > 0) patch({ forward: [message.id] });
      },
      selectionClick: (row, event) => {
        if (!latest.current.selection.active) return false;
        latest.current.selection.click(row.message, event);
        return true;
      },
      selectTo: (row) => latest.current.selection.selectTo(row.message),
      selectionPointerDown: (row, event) => latest.current.selection.pointerDown(row.message, event),
      avatarClick: (userId, anchor) => {
        const pending = avatarTimer.current;
        if (pending) clearTimeout(pending.timer);
        avatarTimer.current = null;
        // A second click on the same avatar within the delay is a poke, not a profile.
        if (pending && pending.userId === userId) {
          if (userId === me()) return;
          void pokeMember(queryClient, latest.current.conversationId, userId).then((error) => {
            if (error) latest.current.onError(error);
            else latest.current.scrollToLatest();
          });
          return;
        }
        avatarTimer.current = {
          userId,
          timer: setTimeout(() => {
            avatarTimer.current = null;
            timelineExtensions().openProfile?.(userId, anchor, latest.current.conversationId);
          }, AVATAR_CLICK_MS),
        };
      },
      repeat: (text) => {
        const { currentUser, conversationId } = latest.current;
        if (!currentUser) return;
        latest.current.scrollToLatest();
        pendingSource().send(conversationId, currentUser, { content: text, type: 'text' });
      },
      retry: (nonce) => pendingSource().retry(latest.current.conversationId, nonce),
    };

    return { actions, runMenu, recall, react, patch };
  }, [queryClient]);

  return { ...operations, popups };
}
