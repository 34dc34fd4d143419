import { useMemo } from 'react';
import type { Message } from '../../core/records/types';
import { BotAction } from './BotActions';
import { ExternalLink } from './ExternalLink';
import { MarkdownImage } from './MarkdownImage';
import type { TagAttributes } from './markup/attributes';
import { scanInline, type InlineToken } from './markup/inline';
import { mentionLabel, messageMentions } from './mentions';
import type { MessageRenderContext } from './renderContext';

interface MarkdownInlineProps {
  text: string;
  message: Message;
  context: MessageRenderContext;
}

function tagUserId(attributes: TagAttributes): number | undefined {
  for (const key of ['id', 'user_id', 'userId']) {
    const value = attributes.get(key);
    if (typeof value === 'string' && /^\d{1,15}$/.test(value.trim())) {
      const id = Number(value.trim());
      if (id > 0) return id;
    }
  }
  return undefined;
}

function tagName(attributes: TagAttributes): string | undefined {
  for (const key of ['name', 'nickname', 'username']) {
    const value = attributes.get(key);
    if (typeof value === 'string' && value.trim()) return value.trim();
  }
  return undefined;
}

function renderToken(token: InlineToken, index: number, props: MarkdownInlineProps) {
  switch (token.type) {
    case 'text':
      return token.text;
    case 'bold':
      return <strong key={index}>{token.text}</strong>;
    case 'code':
      return (
        <code key={index} className="wx-msg-md-code">
          {token.text}
        </code>
      );
    case 'link':
      return token.href ? (
        <ExternalLink key={index} href={token.href}>
          {token.label}
        </ExternalLink>
      ) : (
        token.label
      );
    case 'image':
      return <MarkdownImage key={index} address={token.address} alt={token.alt} />;
    case 'component':
      return <BotAction key={index} component={token.component} message={props.message} context={props.context} />;
    case 'mention': {
      const label = token.all
        ? '全体成员'
        : mentionLabel(
            tagName(token.attributes),
            tagUserId(token.attributes),
            messageMentions(props.message).mentions,
            props.context.membersById,
          );
      return (
        <span key={index} className="wx-msg-mention">
          @{label}
        </span>
      );
    }
  }
}

/** One line of bot Markdown drawn from its inline tokens; nothing becomes HTML. */
export function MarkdownInline(props: MarkdownInlineProps) {
  const tokens = useMemo(() => scanInline(props.text), [props.text]);
  return <>{tokens.map((token, index) => renderToken(token, index, props))}</>;
}
