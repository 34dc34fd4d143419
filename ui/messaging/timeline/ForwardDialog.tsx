// "转发聊天记录": choose a conversation, add an optional note, and post the messages as one bundle.
import { useQueryClient } from '@tanstack/react-query';
import { useMemo, useState } from 'react';
import { Avatar } from '../../desktop/common/Avatar';
import { Dialog } from '../../desktop/common/Dialog';
import { conversationTitle, directPartner } from '../../core/records/conversations';
import type { Conversation } from '../../core/records/types';
import { selectCurrentUserId, useAppStore } from '../../core/state/store';
import { toast } from '../../core/state/toastStore';
import { useConversations } from '../conversations/conversationsQuery';
import { actionErrorText, ACTION_ERRORS, forwardMessages } from './messageActions';

interface ForwardDialogProps {
  sourceId: number;
  messageIds: readonly number[];
  onDone(): void;
  onClose(): void;
}

function kindLine(conversation: Conversation): string {
  if (conversation.type !== 'group') return '私聊';
  const count = typeof conversation.member_count === 'number' ? conversation.member_count : 0;
  return `群聊 · ${count} 人`;
}

export function ForwardDialog({ sourceId, messageIds, onDone, onClose }: ForwardDialogProps) {
  const queryClient = useQueryClient();
  const me = useAppStore(selectCurrentUserId);
  const list = useConversations().data ?? [];
  const [search, setSearch] = useState('');
  const [targetId, setTargetId] = useState<number | null>(null);
  const [note, setNote] = useState('');
  const [sending, setSending] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const shown = useMemo(() => {
    const query = search.trim().toLowerCase();
    return list.filter((conversation) => {
      if (!query) return true;
      return conversationTitle(conversation, me).toLowerCase().includes(query) || String(conversation.id).includes(query);
    });
  }, [list, me, search]);
  const target = list.find((conversation) => conversation.id === targetId);

  const send = async () => {
    if (!target || sending) return;
    setSending(true);
    setError(null);
    try {
      await forwardMessages(queryClient, target.id, sourceId, messageIds, note);
      toast.success('已转发');
      onDone();
    } catch (failure) {
      setError(actionErrorText(failure, ACTION_ERRORS.forward));
      setSending(false);
    }
  };

  const footer = (
    <>
      <button type="button" className="wc-button" onClick={onClose} disabled={sending}>
        取消
      </button>
      <button type="button" className="wc-button wc-button-primary" onClick={send} disabled={!target || sending}>
        {sending ? '转发中...' : '确认转发'}
      </button>
    </>
  );

  return (
    <Dialog title="转发聊天记录" onClose={onClose} closable={!sending} width={620} footer={footer} className="tl-forward">
      <p className="tl-forward-lead">{`已选择 ${messageIds.length} 条消息，选择一个会话发送合并转发。`}</p>
      <div className="tl-forward-body">
        <div className="tl-forward-list">
          <input
            className="tl-forward-search"
            type="search"
            placeholder="搜索会话"
            aria-label="搜索会话"
            value={search}
            onChange={(event) => setSearch(event.target.value)}
          />
          <div className="tl-forward-options" role="listbox" aria-label="会话">
            {shown.length === 0 && <p className="tl-forward-empty">没有找到匹配会话。</p>}
            {shown.map((conversation) => {
              const title = conversationTitle(conversation, me);
              const partner = conversation.type === 'group' ? null : directPartner(conversation, me);
              return (
                <button
                  key={conversation.id}
                  type="button"
                  role="option"
                  aria-selected={conversation.id === targetId}
                  className={`tl-forward-option${conversation.id === targetId ? ' tl-forward-option--on' : ''}`}
                  onClick={() => setTargetId(conversation.id)}
                >
                  <Avatar label={title} user={partner} url={conversation.type === 'group' ? conversation.avatar_url : undefined} toneKey={conversation.id} size="sm" />
                  <span className="tl-forward-title">
                    {title}
                    {conversation.id === sourceId && <span className="tl-forward-current">（当前）</span>}
                  </span>
                  <span className="tl-forward-kind">{kindLine(conversation)}</span>
                </button>
              );
            })}
          </div>
        </div>
        <div className="tl-forward-side">
          <h3>发送给</h3>
          {target ? <p className="tl-forward-target">{conversationTitle(target, me)}</p> : <p className="tl-forward-hint">请从左侧选择一个会话</p>}
          <label className="tl-forward-note">
            <span>附言</span>
            <textarea value={note} placeholder="可选，添加一段说明" onChange={(event) => setNote(event.target.value)} rows={4} />
          </label>
          {error && <p className="tl-forward-error" role="alert">{error}</p>}
        </div>
      </div>
    </Dialog>
  );
}
