// Edits of the composer's editable field: tokens, text at the caret, and where the caret is.
import { isTokenNode, TOKEN_CLASS, type MentionToken } from './editorText';

export function createTokenElement(doc: Document, token: MentionToken): HTMLElement {
  const span = doc.createElement('span');
  span.className = TOKEN_CLASS;
  span.contentEditable = 'false';
  span.setAttribute('data-name', token.name);
  if (token.all) span.setAttribute('data-mention-all', 'true');
  else if (token.userId !== null) span.setAttribute('data-user-id', String(token.userId));
  span.textContent = `@${token.name}`;
  return span;
}

/** The collapsed caret inside the editor (not inside a token), or null. */
export function caretRange(root: HTMLElement): Range | null {
  const selection = root.ownerDocument.getSelection();
  if (!selection || selection.rangeCount === 0) return null;
  const range = selection.getRangeAt(0);
  if (!range.collapsed || !root.contains(range.startContainer)) return null;
  for (let node: Node | null = range.startContainer; node && node !== root; node = node.parentNode) {
    if (isTokenNode(node)) return null;
  }
  return range;
}

function placeCaret(root: HTMLElement, node: Node, offset: number): void {
  const selection = root.ownerDocument.getSelection();
  if (!selection) return;
  const range = root.ownerDocument.createRange();
  range.setStart(node, offset);
  range.collapse(true);
  selection.removeAllRanges();
  selection.addRange(range);
}

export function placeCaretAtEnd(root: HTMLElement): void {
  placeCaret(root, root, root.childNodes.length);
}

/**
 * Text of the run of text nodes that ends at the caret, with where each piece starts, so that a
 * query typed across split text nodes can be found and replaced.
 */
function textRunBefore(range: Range): { text: string; start: (length: number) => [Node, number] } | null {
  let node = range.startContainer;
  let offset = range.startOffset;
  if (node.nodeType !== 3) {
    const before = node.childNodes[offset - 1];
    if (!before || before.nodeType !== 3) return { text: '', start: () => [node, offset] };
    node = before;
    offset = (before as Text).data.length;
  }
  const pieces: { node: Text; text: string }[] = [{ node: node as Text, text: (node as Text).data.slice(0, offset) }];
  for (let prev = node.previousSibling; prev && prev.nodeType === 3; prev = prev.previousSibling) {
    pieces.unshift({ node: prev as Text, text: (prev as Text).data });
  }
  const text = pieces.map((p) => p.text).join('');
  return {
    text,
    // The node and offset where the last `length` characters begin.
    start(length) {
      let remaining = text.length - length;
      for (const piece of pieces) {
        if (remaining <= piece.text.length) return [piece.node, remaining];
        remaining -= piece.text.length;
      }
      const last = pieces[pieces.length - 1];
      return [last.node, last.text.length];
    },
  };
}

/** Text before the caret in its run of text (tokens end a run), or null without a usable caret. */
export function textBeforeCaret(root: HTMLElement): string | null {
  const range = caretRange(root);
  return range ? (textRunBefore(range)?.text ?? '') : null;
}

function insertNodesAt(root: HTMLElement, range: Range, nodes: Node[]): void {
  const doc = root.ownerDocument;
  const fragment = doc.createDocumentFragment();
  for (const node of nodes) fragment.appendChild(node);
  const last = nodes[nodes.length - 1];
  range.insertNode(fragment);
  if (last.nodeType === 3) placeCaret(root, last, (last as Text).data.length);
  else placeCaret(root, last.parentNode!, Array.prototype.indexOf.call(last.parentNode!.childNodes, last) + 1);
}

/** A usable caret, else one placed at the end of the editor. */
function caretOrEnd(root: HTMLElement): Range {
  const range = caretRange(root);
  if (range) return range;
  placeCaretAtEnd(root);
  return caretRange(root)!;
}

/** Replaces "@query" before the caret with the token and one blank. */
export function replaceQueryWithToken(root: HTMLElement, query: string, token: MentionToken): boolean {
  const range = caretRange(root);
  const run = range && textRunBefore(range);
  if (!range || !run || !run.text.endsWith(`@${query}`)) return false;
  const [node, offset] = run.start(query.length + 1);
  range.setStart(node, offset);
  range.deleteContents();
  insertNodesAt(root, range, [createTokenElement(root.ownerDocument, token), root.ownerDocument.createTextNode(' ')]);
  return true;
}

/** Puts a token and one blank at the caret (or at the end). */
export function insertTokenAtCaret(root: HTMLElement, token: MentionToken): void {
  const range = caretOrEnd(root);
  insertNodesAt(root, range, [createTokenElement(root.ownerDocument, token), root.ownerDocument.createTextNode(' ')]);
}

/** Puts plain text at the caret (or at the end). */
export function insertTextAtCaret(root: HTMLElement, text: string): void {
  if (text === '') return;
  const range = caretOrEnd(root);
  range.deleteContents();
  insertNodesAt(root, range, [root.ownerDocument.createTextNode(text)]);
}

/** Removes the token directly before the caret; true when there was one. */
export function removeTokenBeforeCaret(root: HTMLElement): boolean {
  const range = caretRange(root);
  if (!range) return false;
  const { startContainer: node, startOffset: offset } = range;
  let before: Node | null = null;
  if (node.nodeType === 3) before = offset === 0 ? node.previousSibling : null;
  else before = node.childNodes[offset - 1] ?? null;
  if (!isTokenNode(before)) return false;
  const parent = before.parentNode!;
  const index = Array.prototype.indexOf.call(parent.childNodes, before);
  before.remove();
  placeCaret(root, node.nodeType === 3 ? node : parent, node.nodeType === 3 ? 0 : index);
  return true;
}

/** Replaces everything with plain text (drafts come back without their tokens). */
export function setPlainText(root: HTMLElement, text: string): void {
  root.textContent = text;
}

/** Drops a leading "/word" and the blanks after it, then puts `text` at the very start. */
export function replaceLeadingCommand(root: HTMLElement, text: string): void {
  const first = root.firstChild;
  if (first && first.nodeType === 3) {
    const data = (first as Text).data;
    (first as Text).data = data.replace(/^\/\S*\s*/, '');
  }
  root.insertBefore(root.ownerDocument.createTextNode(text), root.firstChild);
  placeCaretAtEnd(root);
}

/** Puts text at the very start (bot input buttons). */
export function insertAtStart(root: HTMLElement, text: string): void {
  root.insertBefore(root.ownerDocument.createTextNode(text), root.firstChild);
}
