// Splits user text into literal stretches, highlighted mentions and web addresses. Nothing in
// the text is interpreted as markup.
import { linkableAddress } from './links';

export type TextSegment =
  | { kind: 'text'; text: string }
  | { kind: 'mention'; text: string }
  | { kind: 'link'; text: string; href: string };

const WEB_ADDRESS = /https?:\/\/\S*/g;


/** Splits a stretch on web addresses: a run from "http://" or "https://" up to the next blank. */
export function splitLinks(text: string, into: TextSegment[] = []): TextSegment[] {
  let last = 0;
  for (const match of text.matchAll(WEB_ADDRESS)) {
    const address = match[0];
    if (!linkableAddress(address)) continue;
    if (match.index > last) into.push({ kind: 'text', text: text.slice(last, match.index) });
    into.push({ kind: 'link', text: address, href: address });
    last = match.index + address.length;
  }
  if (last < text.length) into.push({ kind: 'text', text: text.slice(last) });
  return into;
}

/**
 * Mentions are "@" followed by one of `names`, tried in list order, so an earlier short name wins
 * over a later longer one at the same place; everything else is split on web addresses.
 */
export function segmentText(text: string, names: readonly string[]): TextSegment[] {
  const candidates = names.filter((name) => name.length > 0);
  if (candidates.length === 0) return splitLinks(text);
  const segments: TextSegment[] = [];
  let last = 0;
  let at = text.indexOf('@');
  while (at !== -1) {
    const name = candidates.find((candidate) => text.startsWith(candidate, at + 1));
    if (name === undefined) {
      at = text.indexOf('@', at + 1);
      continue;
    }
    if (at > last) splitLinks(text.slice(last, at), segments);
    segments.push({ kind: 'mention', text: `@${name}` });
    last = at + 1 + name.length;
    at = text.indexOf('@', last);
  }
  if (last < text.length) splitLinks(text.slice(last), segments);
  return segments;
}
