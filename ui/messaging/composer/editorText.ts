// Reading the editor as plain text, and the mention tokens it holds.

const BLOCK_TAGS = new Set([
  'ADDRESS', 'ARTICLE', 'ASIDE', 'BLOCKQUOTE', 'DD', 'DIV', 'DL', 'DT', 'FIELDSET', 'FIGURE', 'FOOTER', 'FORM',
  'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'HEADER', 'HR', 'LI', 'MAIN', 'NAV', 'OL', 'P', 'PRE', 'SECTION', 'TABLE', 'TR', 'UL',
]);
/** Blocks that also end their line. */
const LINE_ENDING_TAGS = new Set(['P', 'DIV', 'LI']);

const cleanPiece = (text: string) => text.replace(/\u00a0/g, ' ').replace(/\r\n?/g, '\n');

/** The editor's text: line breaks for <br> and block boundaries; blank gives "". */
export function readEditorText(root: Node): string {
  let out = '';
  const walk = (node: Node) => {
    if (node.nodeType === 3) {
      out += cleanPiece((node as Text).data);
      return;
    }
    if (node.nodeType !== 1) return;
    const tag = (node as Element).tagName.toUpperCase();
    if (tag === 'BR') {
      out += '\n';
      return;
    }
    if (BLOCK_TAGS.has(tag) && out !== '' && !out.endsWith('\n')) out += '\n';
    node.childNodes.forEach(walk);
    if (LINE_ENDING_TAGS.has(tag) && !out.endsWith('\n')) out += '\n';
  };
  root.childNodes.forEach(walk);
  const raw = cleanPiece(root.textContent ?? '');
  if (out.endsWith('\n') && !raw.endsWith('\n')) out = out.slice(0, -1);
  return out.trim() === '' ? '' : out;
}

/** A mention token as the editor carries it. */
export interface MentionToken {
  /** The user's id, or null for the mention-all token. */
  userId: number | null;
  name: string;
  all: boolean;
}

export const TOKEN_CLASS = 'cmp-mention';

export function isTokenNode(node: Node | null | undefined): node is HTMLElement {
  return !!node && node.nodeType === 1 && (node as Element).classList.contains(TOKEN_CLASS);
}

export function tokenOf(element: Element): MentionToken {
  const all = element.getAttribute('data-mention-all') === 'true';
  const id = Number(element.getAttribute('data-user-id'));
  return {
    userId: Number.isSafeInteger(id) && id > 0 ? id : null,
    name: element.getAttribute('data-name') ?? '',
    all,
  };
}

export function tokensIn(root: ParentNode): MentionToken[] {
  return Array.from(root.querySelectorAll(`.${TOKEN_CLASS}`)).map(tokenOf);
}

/** `mentions` (first token per user, positive id and a name) and `mention_all`. */
export function collectMentions(tokens: readonly MentionToken[]): { mentions: { user_id: number; name: string }[]; mentionAll: boolean } {
  const mentions: { user_id: number; name: string }[] = [];
  let mentionAll = false;
  for (const token of tokens) {
    if (token.all) {
      mentionAll = true;
      continue;
    }
    if (token.userId === null || token.name === '' || mentions.some((m) => m.user_id === token.userId)) continue;
    mentions.push({ user_id: token.userId, name: token.name });
  }
  return { mentions, mentionAll };
}

/** The open mention query: "@" at the start or after white space, then no white space or "@". */
export function mentionQueryAt(textBeforeCaret: string): string | null {
  const match = /(?:^|\s)@([^\s@]*)$/.exec(textBeforeCaret);
  return match ? match[1] : null;
}
