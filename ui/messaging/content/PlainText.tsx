import { useMemo } from 'react';
import type { Message } from '../../core/records/types';
import { ExternalLink } from './ExternalLink';
import { messageMentions } from './mentions';
import { segmentText } from './textSegments';

/** Names highlighted after "@" in a message: "全体成员" first when everyone is mentioned. */
export function mentionNamesOf(message: Message): string[] {
  const { mentions, mentionAll } = messageMentions(message);
  const names = mentions.map((mention) => mention.name);
  return mentionAll ? ['全体成员', ...names] : names;
}

interface PlainTextProps {
  text: string;
  mentionNames: readonly string[];
}

/** User text as typed: white space kept, only mentions highlighted and web addresses linked. */
export function PlainText({ text, mentionNames }: PlainTextProps) {
  const segments = useMemo(() => segmentText(text, mentionNames), [text, mentionNames]);
  return (
    <span className="wx-msg-text">
      {segments.map((segment, index) => {
        if (segment.kind === 'mention') {
          return (
            <span key={index} className="wx-msg-mention">
              {segment.text}
            </span>
          );
        }
        if (segment.kind === 'link') {
          return (
            <ExternalLink key={index} href={segment.href}>
              {segment.text}
            </ExternalLink>
          );
        }
        return segment.text;
      })}
    </span>
  );
}
