import { useState, type MouseEvent } from 'react';
import { errorText } from '../../core/api/errors';
import { CardAvatar } from './CardAvatar';
import { integer, own, str, text, type JsonObject } from './guards';
import type { MessageRenderContext } from './renderContext';

/** A shared group: its profile and a button that opens it or accepts the invitation. */
export function GroupCard({ card, context }: { card: JsonObject; context: MessageRenderContext }) {
  const [joining, setJoining] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const conversationId = integer(own(card, 'conversation_id')) ?? 0;
  const title = str(own(card, 'title')) ?? '';
  const memberCount = integer(own(card, 'member_count'));
  const token = text(own(card, 'invite_token'));
  const joined = context.isInConversation?.(conversationId) === true;

  const onOpen = (event: MouseEvent) => {
    event.stopPropagation();
    context.onOpenGroup?.(conversationId);
  };
  const onJoin = (event: MouseEvent) => {
    event.stopPropagation();
    if (!token) {
      setError('这张群名片缺少邀请凭证');
      return;
    }
    if (joining || !context.onJoinGroup) return;
    setJoining(true);
    setError(null);
    context
      .onJoinGroup(card)
      .catch((failure: unknown) => setError(errorText(failure, '加入群聊失败，请稍后重试。')))
      .finally(() => setJoining(false));
  };

  return (
    <div className="wx-msg-card wx-msg-card--group">
      <div className="wx-msg-card-head">
        <CardAvatar label={title.trim() || '群'} url={own(card, 'avatar_url')} toneKey={conversationId} />
        <div className="wx-msg-card-titles">
          <span className="wx-msg-card-title">{title}</span>
          <span className="wx-msg-card-sub">
            {`群号 ${conversationId} · ${memberCount ?? 0} 人 · ${text(own(card, 'category')) ?? '未设置'}`}
          </span>
        </div>
      </div>
      <p className="wx-msg-card-text">{text(own(card, 'description')) ?? '这个群还没有简介。'}</p>
      {joined ? (
        <button type="button" className="wx-msg-card-button" onClick={onOpen}>
          打开群聊
        </button>
      ) : (
        <button
          type="button"
          className="wx-msg-card-button"
          onClick={onJoin}
          disabled={!token || joining}
          title={token ? undefined : '这张群名片缺少邀请凭证'}
        >
          {joining ? '加入中...' : '加入群聊'}
        </button>
      )}
      {error && (
        <span className="wx-msg-card-error" role="alert">
          {error}
        </span>
      )}
      <span className="wx-msg-card-footer">群聊名片</span>
    </div>
  );
}
