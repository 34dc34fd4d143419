// Splits user text into literal stretches, highlighted mentions and web addresses. Nothing in
// the text is interpreted as markup.
import { linkableAddress } from './links';

export type TextSegment =
  | { kind: 'text'; text: string }
  | { kind: 'mention'; text: string }
  | { kind: 'link'; text: string; href: string };

/** Links and mentions drawn per text; a hostile text beyond that stays plain so a row stays cheap. */
export const MAX_MARKED_SEGMENTS = 1000;

const WEB_ADDRESS = /https?:\/\/\S*/g;

interface Budget {
  marked: number;
}

function pushText(into: TextSegment[], text: string) {
  if (!text) return;
  const last = into[into.length - 1];
  if (last?.kind === 'text') last.text += text;
  else into.push({ kind: 'text', text });
}

/** Splits a stretch on web addresses: a run from "http://" or "https://" up to the next blank. */
export function splitLinks(text: string, into: TextSegment[] = [], budget: Budget = { marked: 0 }): TextSegment[] {
  let last = 0;
  if (budget.marked < MAX_MARKED_SEGMENTS) {
    for (const match of text.matchAll(WEB_ADDRESS)) {
      const address = match[0];
      if (!linkableAddress(address)) continue;
      pushText(into, text.slice(last, match.index));
      into.push({ kind: 'link', text: address, href: address });
      last = match.index + address.length;
      if (++budget.marked >= MAX_MARKED_SEGMENTS) break;
    }
  }
  pushText(into, text.slice(last));
  return into;
}

/**
 * Mentions are "@" followed by one of `names`, tried in list order, so an earlier short name wins
 * over a later longer one at the same place; everything else is split on web addresses.
 */
export function segmentText(text: string, names: readonly string[]): TextSegment[] {
  const candidates = names.filter((name) => name.length > 0);
  const budget: Budget = { marked: 0 };
  const segments: TextSegment[] = [];
  let last = 0;
  let at = candidates.length > 0 ? text.indexOf('@') : -1;
  while (at !== -1 && budget.marked < MAX_MARKED_SEGMENTS) {
    const name = candidates.find((candidate) => text.startsWith(candidate, at + 1));
    if (name === undefined) {
      at = text.indexOf('@', at + 1);
      continue;
    }
    splitLinks(text.slice(last, at), segments, budget);
    last = at;
    if (budget.marked >= MAX_MARKED_SEGMENTS) break;
    segments.push({ kind: 'mention', text: `@${name}` });
    budget.marked += 1;
    last = at + 1 + name.length;
    at = text.indexOf('@', last);
  }
  return splitLinks(text.slice(last), segments, budget);
}
