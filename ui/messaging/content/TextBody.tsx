import { useMemo } from 'react';
import type { Message } from '../../core/records/types';
import { BotElements } from './BotElements';
import { BotMarkdown } from './BotMarkdown';
import { isBotElementMessage, isBotMarkdownMessage, markdownSource, messageElements } from './elements';
import { messageImages } from './images';
import { LinkPreviews } from './LinkPreviews';
import { contentOf } from './messageBasics';
import { PictureGrid } from './Picture';
import { mentionNamesOf, PlainText } from './PlainText';
import type { MessageRenderContext } from './renderContext';

/** The text path: bot elements, bot Markdown or plain text, then link previews, then pictures. */
export function TextBody({ message, context }: { message: Message; context: MessageRenderContext }) {
  const elements = useMemo(() => messageElements(message), [message]);
  const images = useMemo(() => messageImages(message), [message]);
  const mentionNames = useMemo(() => mentionNamesOf(message), [message]);
  const content = contentOf(message);
  const botElements = isBotElementMessage(message, elements);
  const botMarkdown = !botElements && isBotMarkdownMessage(message, elements);
  const source = botMarkdown ? markdownSource(message, elements) : '';

  let body = null;
  if (botElements) {
    body = <BotElements elements={elements} message={message} context={context} mentionNames={mentionNames} />;
  } else if (botMarkdown && source) {
    body = <BotMarkdown source={source} message={message} context={context} />;
  } else if (content) {
    body = <PlainText text={content} mentionNames={mentionNames} />;
  } else if (images.length === 0) {
    body = <span className="wx-msg-empty">[空消息]</span>;
  }
  return (
    <>
      {body}
      <LinkPreviews message={message} context={context} />
      <PictureGrid images={images} message={message} context={context} />
    </>
  );
}
