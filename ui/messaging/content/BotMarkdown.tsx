import { useMemo, type ReactNode } from 'react';
import type { Message } from '../../core/records/types';
import { BotActionRow } from './BotActions';
import { MarkdownInline } from './MarkdownInline';
import { parseBlocks, type Block } from './markup/blocks';
import type { MessageRenderContext } from './renderContext';

interface BotMarkdownProps {
  source: string;
  message: Message;
  context: MessageRenderContext;
}

function renderBlock(block: Block, key: number, props: BotMarkdownProps): ReactNode {
  const inline = (text: string) => <MarkdownInline text={text} message={props.message} context={props.context} />;
  switch (block.type) {
    case 'code':
      return (
        <div key={key} className="wx-msg-md-codeblock">
          {block.language && <div className="wx-msg-md-codelang">{block.language}</div>}
          <pre>{block.lines.join('\n')}</pre>
        </div>
      );
    case 'table':
      return (
        <div key={key} className="wx-msg-md-table">
          <table>
            <thead>
              <tr>
                {block.header.map((cell, i) => (
                  <th key={i}>{inline(cell)}</th>
                ))}
              </tr>
            </thead>
            <tbody>
              {block.rows.map((row, r) => (
                <tr key={r}>
                  {block.header.map((_, i) => (
                    <td key={i}>{inline(row[i] ?? '')}</td>
                  ))}
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      );
    case 'list': {
      const items = block.items.map((item, i) => (
        <li key={i} className={item.checked === undefined ? undefined : 'wx-msg-md-task'}>
          {item.checked !== undefined && <input type="checkbox" checked={item.checked} readOnly disabled />}
          {inline(item.text)}
        </li>
      ));
      return block.ordered ? (
        <ol key={key} className="wx-msg-md-list" start={block.start}>
          {items}
        </ol>
      ) : (
        <ul key={key} className="wx-msg-md-list">
          {items}
        </ul>
      );
    }
    case 'actions':
      return <BotActionRow key={key} components={block.components} message={props.message} context={props.context} />;
    case 'rule':
      return <hr key={key} className="wx-msg-md-rule" />;
    case 'heading':
      return (
        <div key={key} role="heading" aria-level={block.level} className={`wx-msg-md-h${block.level}`}>
          {inline(block.text)}
        </div>
      );
    case 'quote':
      return (
        <div key={key} className="wx-msg-md-quote">
          {inline(block.text)}
        </div>
      );
    case 'paragraph':
      return (
        <div key={key} className="wx-msg-md-paragraph">
          {inline(block.text)}
        </div>
      );
    case 'gap':
      return <div key={key} className="wx-msg-md-gap" />;
  }
}

/** Bot Markdown of the small dialect; bounded input, React elements only. */
export function BotMarkdown(props: BotMarkdownProps) {
  const blocks = useMemo(() => parseBlocks(props.source), [props.source]);
  return <div className="wx-msg-markdown">{blocks.map((block, index) => renderBlock(block, index, props))}</div>;
}
