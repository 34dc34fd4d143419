// Inline grammar of bot Markdown: one left-to-right scan; the earliest match wins, ties go to
// the earlier rule. Everything not matched stays literal text.
import { safeLinkAddress } from '../links';
import { parseTagAttributes, type TagAttributes } from './attributes';
import { componentFromTag, type BotComponent } from './components';

export type InlineToken =
  | { type: 'text'; text: string }
  | { type: 'component'; component: BotComponent }
  | { type: 'mention'; all: boolean; attributes: TagAttributes }
  | { type: 'image'; address: string; alt: string }
  | { type: 'bold'; text: string }
  | { type: 'code'; text: string }
  | { type: 'link'; label: string; href?: string };

type Build = (match: RegExpExecArray) => InlineToken;

// Attribute runs never contain "<", ">" or a line break, so every rule is linear per start.
const RULES: ReadonlyArray<[RegExp, Build]> = [
  [
    /<(button|btn|link)(?=[\s/>])([^<>\n]*?)(?:\/>|>([^\n]*?)<\/\1>)/gi,
    (m) => {
      const component = componentFromTag(m[1], parseTagAttributes(m[2]), m[3]);
      return component ? { type: 'component', component } : { type: 'text', text: m[0] };
    },
  ],
  [
    /<(at_all|mention_all|at|mention)(?=[\s/])([^<>\n]*?)\/>/gi,
    (m) => ({ type: 'mention', all: m[1].toLowerCase().endsWith('_all'), attributes: parseTagAttributes(m[2]) }),
  ],
  [
    /<(img|image)(?=[\s/>])([^<>\n]*?)(?:\/>|>([^\n]*?)<\/\1>)/gi,
    (m) => {
      const attributes = parseTagAttributes(m[2]);
      const pick = ['src', 'url', 'href'].map((key) => attributes.get(key)).find((v) => typeof v === 'string');
      return { type: 'image', address: (typeof pick === 'string' ? pick : (m[3] ?? '')).trim(), alt: 'Markdown 图片' };
    },
  ],
  [
    /!\[([^\]\n]{0,80})\]\(([^\s)<>]{1,500})\)/g,
    (m) => ({ type: 'image', address: m[2], alt: m[1] || 'Markdown 图片' }),
  ],
  [/\*\*([^*\n]+)\*\*/g, (m) => ({ type: 'bold', text: m[1] })],
  [/`([^`\n]+)`/g, (m) => ({ type: 'code', text: m[1] })],
  [
    /\[([^\]\n]{1,80})\]\(([^\s)<>]{1,500})\)/g,
    (m) => ({ type: 'link', label: m[1], href: safeLinkAddress(m[2]) }),
  ],
];

function nextMatch(rule: RegExp, text: string, from: number): RegExpExecArray | null {
  rule.lastIndex = from;
  return rule.exec(text);
}

export function scanInline(text: string): InlineToken[] {
  const tokens: InlineToken[] = [];
  // Next match of each rule at or after the scan position; recomputed only when passed.
  const pending: Array<RegExpExecArray | null> = RULES.map(([rule]) => nextMatch(rule, text, 0));
  let position = 0;
  for (;;) {
    let best = -1;
    for (let i = 0; i < RULES.length; i += 1) {
      let match = pending[i];
      if (match && match.index < position) match = pending[i] = nextMatch(RULES[i][0], text, position);
      if (match && (best === -1 || match.index < pending[best]!.index)) best = i;
    }
    if (best === -1) break;
    const match = pending[best]!;
    if (match.index > position) tokens.push({ type: 'text', text: text.slice(position, match.index) });
    tokens.push(RULES[best][1](match));
    position = match.index + match[0].length;
  }
  if (position < text.length) tokens.push({ type: 'text', text: text.slice(position) });
  return tokens;
}
