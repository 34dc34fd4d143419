// Change logs arrive as loose markdown-ish text. They are split into paragraphs and bullet lists
// here; the view turns the pieces into elements, so nothing in them is ever read as markup.

export type ChangelogBlock = { kind: 'paragraph'; text: string } | { kind: 'list'; items: string[] };

/** A piece of inline text; `bold` marks a "**…**" span. */
export interface ChangelogSpan {
  text: string;
  bold: boolean;
}

const LIST_ITEM = /^\s*(?:[-*•·]|\d+[.、)])\s+(.*)$/;
const HEADING_MARK = /^#{1,6}\s*/;

export function parseChangelog(text: string): ChangelogBlock[] {
  const blocks: ChangelogBlock[] = [];
  const lines = text.replace(/\r\n?/g, '\n').split('\n');
  for (const rawLine of lines) {
    const line = rawLine.trimEnd();
    const previous = blocks[blocks.length - 1];
    if (line === '') {
      blocks.push({ kind: 'paragraph', text: '' });
      continue;
    }
    const item = LIST_ITEM.exec(line);
    if (item) {
      const itemText = item[1].trim();
      if (previous?.kind === 'list') previous.items.push(itemText);
      else blocks.push({ kind: 'list', items: [itemText] });
      continue;
    }
    const content = line.trim().replace(HEADING_MARK, '').trim();
    if (content === '') {
      blocks.push({ kind: 'paragraph', text: '' });
    } else if (previous?.kind === 'list' && /^ {2,}/.test(line)) {
      const last = previous.items.length - 1;
      previous.items[last] = `${previous.items[last]} ${content}`;
    } else if (previous?.kind === 'paragraph' && previous.text !== '') {
      previous.text = `${previous.text}\n${content}`;
    } else {
      blocks.push({ kind: 'paragraph', text: content });
    }
  }
  return blocks.filter((block) => block.kind === 'list' || block.text !== '');
}

/** Splits text at "**…**" spans (at least one character, no "*" inside). */
export function changelogSpans(text: string): ChangelogSpan[] {
  const spans: ChangelogSpan[] = [];
  const bold = /\*\*([^*]+)\*\*/g;
  let from = 0;
  for (let match = bold.exec(text); match; match = bold.exec(text)) {
    if (match.index > from) spans.push({ text: text.slice(from, match.index), bold: false });
    spans.push({ text: match[1], bold: true });
    from = match.index + match[0].length;
  }
  if (from < text.length) spans.push({ text: text.slice(from), bold: false });
  return spans;
}

/** The first block is a lead-in when it is a paragraph that ends with a colon. */
export function hasLeadIn(blocks: readonly ChangelogBlock[]): boolean {
  const first = blocks[0];
  return first?.kind === 'paragraph' && /[:：]$/.test(first.text);
}
