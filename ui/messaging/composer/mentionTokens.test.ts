// @vitest-environment happy-dom
import { beforeEach, describe, expect, it } from 'vitest';
import { insertTokenAtCaret, placeCaretAtEnd, removeTokenBeforeCaret, replaceQueryWithToken, textBeforeCaret } from './editorDom';
import { collectMentions, mentionQueryAt, readEditorText, tokensIn, type MentionToken } from './editorText';

let root: HTMLDivElement;
beforeEach(() => {
  document.body.innerHTML = '<div contenteditable="true"></div>';
  root = document.body.firstElementChild as HTMLDivElement;
});

const tok = (userId: number | null, name: string, all = false): MentionToken => ({ userId, name, all });

describe('reading the editor as plain text', () => {
  it.each([
    ['plain text', 'hello', 'hello'],
    ['non-breaking spaces and CR line ends', 'a\u00a0b\r\nc\rd', 'a b\nc\nd'],
    ['explicit line break', 'a<br>b', 'a\nb'],
    ['trailing placeholder break is dropped', 'a<br>', 'a'],
    ['blocks start and end lines', 'a<div>b</div><div>c</div>', 'a\nb\nc'],
    ['empty block lines from the browser', '<div>a</div><div><br></div><div>b</div>', 'a\n\nb'],
    ['list items', '<ul><li>x</li><li>y</li></ul>', 'x\ny'],
    ['leading blanks are kept', '  hi  ', '  hi  '],
    ['blank is empty', ' \u00a0<br> ', ''],
    ['tokens read as their text', 'hi <span class="cmp-mention" data-user-id="3" data-name="小博">@小博</span> ok', 'hi @小博 ok'],
  ])('%s', (_name, html, text) => {
    root.innerHTML = html;
    expect(readEditorText(root)).toBe(text);
  });
});

describe('mention queries', () => {
  it.each([
    ['@', ''],
    ['hi @bo', 'bo'],
    ['@小博', '小博'],
    ['line\n@x', 'x'],
    ['mail@bo', null],
    ['@bo ', null],
    ['@a@b', null],
    ['no at', null],
  ])('%j → %j', (before, query) => {
    expect(mentionQueryAt(before)).toBe(query);
  });
});

describe('mention tokens', () => {
  it('replaces the typed query with a token and one blank, and reads it back', () => {
    root.append('hi @b', 'o');
    placeCaretAtEnd(root);
    expect(textBeforeCaret(root)).toBe('hi @bo');
    expect(replaceQueryWithToken(root, 'bo', tok(3, '小博'))).toBe(true);
    root.append('你好');
    expect(readEditorText(root)).toBe('hi @小博 你好');
    expect(tokensIn(root)).toEqual([tok(3, '小博')]);
    expect(root.querySelector('.cmp-mention')?.getAttribute('contenteditable')).toBe('false');
  });

  it('does not replace when the text before the caret no longer ends with the query', () => {
    root.append('@bob');
    placeCaretAtEnd(root);
    expect(replaceQueryWithToken(root, 'x', tok(3, 'x'))).toBe(false);
    expect(readEditorText(root)).toBe('@bob');
  });

  it('inserts at the end without a caret and deletes a whole token with one backspace', () => {
    root.append('hey ');
    document.getSelection()?.removeAllRanges();
    insertTokenAtCaret(root, tok(null, '全体成员', true));
    expect(readEditorText(root)).toBe('hey @全体成员 ');
    // Caret right after the token (before its blank).
    const range = document.createRange();
    range.setStart(root.lastChild!, 0);
    document.getSelection()!.removeAllRanges();
    document.getSelection()!.addRange(range);
    expect(removeTokenBeforeCaret(root)).toBe(true);
    expect(readEditorText(root)).toBe('hey  ');
    expect(removeTokenBeforeCaret(root)).toBe(false);
  });

  it.each([
    ['first token per user with a name', [tok(3, 'a'), tok(3, 'b'), tok(4, 'c')], [{ user_id: 3, name: 'a' }, { user_id: 4, name: 'c' }], false],
    ['mention-all sets the flag only', [tok(null, '全体成员', true)], [], true],
    ['no id or no name is skipped', [tok(null, 'x'), tok(5, '')], [], false],
  ])('collects %s', (_name, tokens, mentions, mentionAll) => {
    expect(collectMentions(tokens)).toEqual({ mentions, mentionAll });
  });
});

describe('mention candidates', async () => {
  const { localMatches, mentionName, mentionOptions } = await import('./mentionCandidates');
  const members = [
    { user_id: 1, nickname: '组长', user: { id: 1, username: 'alice', nickname: 'Alice' } },
    { user_id: 2, user: { id: 2, username: 'bob', email: 'bob@Example.com' } },
    { user_id: 3, remark: '同桌', user: { id: 3, username: 'carol', bio: '画画' } },
    { user: { username: 'ghost' } },
  ];

  it.each([
    ['ALI', [1]],
    ['example', [2]],
    ['同桌', [3]],
    ['画', [3]],
    ['', [1, 2, 3]],
  ])('%j matches %j', (query, ids) => {
    expect(localMatches(members, query).map((m) => m.user_id)).toEqual(ids);
  });

  it('names: group nickname, display name, "用户 {id}", "成员"', () => {
    expect(members.slice(0, 2).map(mentionName)).toEqual(['组长', 'bob']);
    expect(mentionName({ user_id: 9 })).toBe('用户 9');
    expect(mentionName({})).toBe('成员');
  });

  it('owners and admins get "全体成员" first', () => {
    expect(mentionOptions(members, true).map((o) => (o.kind === 'all' ? 'all' : o.member.user_id))).toEqual(['all', 1, 2, 3]);
    expect(mentionOptions(members, false)).toHaveLength(3);
  });
});
