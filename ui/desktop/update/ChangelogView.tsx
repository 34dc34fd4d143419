// Renders a change log as paragraphs and bullet lists; every piece of its text stays text.
import { Fragment } from 'react';
import { changelogSpans, hasLeadIn, parseChangelog } from './changelog';

function InlineText({ text }: { text: string }) {
  const lines = text.split('\n');
  return (
    <>
      {lines.map((line, lineIndex) => (
        <Fragment key={lineIndex}>
          {lineIndex > 0 && <br />}
          {changelogSpans(line).map((span, index) =>
            span.bold ? <strong key={index}>{span.text}</strong> : <Fragment key={index}>{span.text}</Fragment>,
          )}
        </Fragment>
      ))}
    </>
  );
}

export function ChangelogView({ text }: { text: string | null }) {
  const blocks = parseChangelog(text ?? '');
  if (blocks.length === 0) return <p className="wc-update-changelog-empty">这个版本没有写更新日志。</p>;
  const leadIn = hasLeadIn(blocks);
  return (
    <div className="wc-update-changelog">
      {blocks.map((block, index) =>
        block.kind === 'list' ? (
          <ul key={index}>
            {block.items.map((item, itemIndex) => (
              <li key={itemIndex}>
                <InlineText text={item} />
              </li>
            ))}
          </ul>
        ) : (
          <p key={index} className={index === 0 && leadIn ? 'wc-update-changelog-lead' : undefined}>
            <InlineText text={block.text} />
          </p>
        ),
      )}
    </div>
  );
}
