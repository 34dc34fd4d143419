import type { MouseEvent } from 'react';
import type { MessageQuote } from './quote';
import type { MessageRenderContext } from './renderContext';

/** The replied-to message above a body; clicking asks the timeline to jump to it. */
export function QuoteBlock({ quote, context }: { quote: MessageQuote; context: MessageRenderContext }) {
  const { messageId } = quote;
  const onClick = (event: MouseEvent) => {
    event.stopPropagation();
    if (messageId !== undefined) context.onJumpToMessage?.(messageId);
  };
  return (
    <button type="button" className="wx-msg-quote" onClick={onClick} disabled={messageId === undefined}>
      <span className="wx-msg-quote-sender">{quote.senderName}</span>
      <span className="wx-msg-quote-preview">{quote.preview}</span>
    </button>
  );
}
