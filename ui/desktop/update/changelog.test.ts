import { describe, expect, it } from 'vitest';
import { changelogSpans, hasLeadIn, parseChangelog, type ChangelogBlock } from './changelog';

const p = (text: string): ChangelogBlock => ({ kind: 'paragraph', text });
const list = (...items: string[]): ChangelogBlock => ({ kind: 'list', items });

describe('parseChangelog', () => {
  it.each<[string, string, ChangelogBlock[]]>([
    ['empty text', '', []],
    ['blank lines only', '\n  \r\n\n', []],
    ['one paragraph joined over lines', '第一行\n第二行', [p('第一行\n第二行')]],
    ['blank line separates paragraphs', '甲\n\n乙', [p('甲'), p('乙')]],
    ['CRLF and CR line ends', '甲\r\n乙\r丙', [p('甲\n乙\n丙')]],
    ['every bullet marker', '- a\n* b\n• c\n· d', [list('a', 'b', 'c', 'd')]],
    ['numbered markers', '1. a\n2、 b\n10) c', [list('a', 'b', 'c')]],
    ['indented marker', '   - a', [list('a')]],
    ['marker needs whitespace after it', '-a\n1.5 倍速\n2、b', [p('-a\n1.5 倍速\n2、b')]],
    ['indented continuation joins the last item', '- 修复了\n  登录问题\n- 其他', [list('修复了 登录问题', '其他')]],
    ['unindented line after a list starts a paragraph', '- a\n说明', [list('a'), p('说明')]],
    ['one-space indent is not a continuation', '- a\n 说明', [list('a'), p('说明')]],
    ['blank line ends a list', '- a\n\n- b', [list('a'), list('b')]],
    ['heading marks are removed', '## 新功能\n- a', [p('新功能'), list('a')]],
    ['heading continues a paragraph', '说明\n### 小标题', [p('说明\n小标题')]],
    ['heading mark alone adds nothing', '#\n甲', [p('甲')]],
    ['trailing spaces trimmed', '甲   \n- b  ', [p('甲'), list('b')]],
    ['lead-in paragraph then list', '本次更新：\n- a', [p('本次更新：'), list('a')]],
  ])('%s', (_name, text, blocks) => {
    expect(parseChangelog(text)).toEqual(blocks);
  });
});

describe('changelogSpans', () => {
  it.each([
    ['plain', 'abc', [{ text: 'abc', bold: false }]],
    [
      'bold in the middle',
      '修复 **崩溃** 问题',
      [
        { text: '修复 ', bold: false },
        { text: '崩溃', bold: true },
        { text: ' 问题', bold: false },
      ],
    ],
    ['two bold spans', '**a****b**', [{ text: 'a', bold: true }, { text: 'b', bold: true }]],
    ['empty bold is text', '****', [{ text: '****', bold: false }]],
    ['star inside is not bold', '**a*b**', [{ text: '**a*b**', bold: false }]],
    ['unclosed', '**a', [{ text: '**a', bold: false }]],
    ['markup stays text', '<b>x</b>', [{ text: '<b>x</b>', bold: false }]],
  ])('%s', (_name, text, spans) => {
    expect(changelogSpans(text)).toEqual(spans);
  });
});

describe('hasLeadIn', () => {
  it.each([
    ['更新内容：', true],
    ['Changes:', true],
    ['普通段落', false],
    ['- 列表：', false],
  ])('%s → %s', (text, expected) => {
    expect(hasLeadIn(parseChangelog(text))).toBe(expected);
  });
});
