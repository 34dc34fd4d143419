import type { ReactNode } from 'react';
import type { Message } from '../../core/records/types';
import { BotActionRow } from './BotActions';
import { BotMarkdown } from './BotMarkdown';
import { BOT_ELEMENT_KINDS, COMPONENT_KINDS, type MessageElement } from './elements';
import { firstId, firstText } from './guards';
import { componentFromElement, type BotComponent } from './markup/components';
import { mentionLabel, messageMentions } from './mentions';
import { PlainText } from './PlainText';
import type { MessageRenderContext } from './renderContext';

/** A bot message draws at most this many elements; the rest is ignored. */
export const MAX_DRAWN_ELEMENTS = 200;

interface BotElementsProps {
  elements: readonly MessageElement[];
  message: Message;
  context: MessageRenderContext;
  mentionNames: readonly string[];
}

/** The recognised elements of a bot message in order; buttons next to each other share a row. */
export function BotElements({ elements, message, context, mentionNames }: BotElementsProps) {
  const parts: ReactNode[] = [];
  let row: BotComponent[] = [];
  const closeRow = () => {
    if (row.length > 0) {
      parts.push(<BotActionRow key={`row-${parts.length}`} components={row} message={message} context={context} />);
      row = [];
    }
  };
  const mentions = messageMentions(message).mentions;
  for (const element of elements.slice(0, MAX_DRAWN_ELEMENTS)) {
    if (!BOT_ELEMENT_KINDS.has(element.kind)) continue;
    if (COMPONENT_KINDS.has(element.kind)) {
      const component = componentFromElement(element.kind, element.attrs, element.content, element.index);
      if (component) row.push(component);
      continue;
    }
    closeRow();
    const key = `el-${element.index}`;
    switch (element.kind) {
      case 'markdown':
      case 'md':
        parts.push(<BotMarkdown key={key} source={element.content ?? ''} message={message} context={context} />);
        break;
      case 'br':
        parts.push(<br key={key} />);
        break;
      case 'at_all':
      case 'mention_all':
        parts.push(
          <span key={key} className="wx-msg-mention">
            @全体成员
          </span>,
        );
        break;
      case 'at':
      case 'mention': {
        const name = firstText(element.attrs, ['name', 'nickname', 'username']);
        const userId = firstId(element.attrs, ['id', 'user_id', 'userId']);
        parts.push(
          <span key={key} className="wx-msg-mention">
            @{mentionLabel(name, userId, mentions, context.membersById)}
          </span>,
        );
        break;
      }
      default:
        parts.push(<PlainText key={key} text={element.content ?? ''} mentionNames={mentionNames} />);
    }
  }
  closeRow();
  return <div className="wx-msg-elements">{parts}</div>;
}
