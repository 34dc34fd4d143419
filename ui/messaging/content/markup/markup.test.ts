import { describe, expect, it } from 'vitest';
import { parseTagAttributes } from './attributes';
import { actionLine, parseBlocks, type Block } from './blocks';
import { componentLook, safeColour } from './componentLook';
import { componentFromElement, componentFromTag } from './components';
import { scanInline } from './inline';

describe('tag attributes', () => {
  it('reads quoted, bare and valueless attributes and decodes entities in order', () => {
    const attrs = parseTagAttributes(` label="a &amp;lt; b" id='x"y' value=plain disabled __proto__="p"`);
    expect([...attrs]).toEqual([
      ['label', 'a &lt; b'],
      ['id', 'x"y'],
      ['value', 'plain'],
      ['disabled', true],
      ['__proto__', 'p'],
    ]);
    expect(({} as Record<string, unknown>).p).toBeUndefined();
  });
});

describe('components', () => {
  it.each<[string, string, Record<string, string>, string | undefined, object | null]>([
    ['callback tag without id takes its label', 'button', {}, '确定', { action: 'callback', actionId: '确定', value: '确定', label: '确定' }],
    ['input tag', 'btn', { action: 'Fill', value: '/help' }, '帮助', { action: 'input', actionName: 'fill', value: '/help' }],
    ['open link', 'link', { href: 'https://example.com/a' }, '看看', { kind: 'link', action: 'open', href: 'https://example.com/a' }],
    ['open link with javascript address', 'link', { href: 'javascript:alert(1)' }, 'x', null],
    ['open link with quote in address', 'link', { href: 'https://e.com/"onmouseover=x' }, 'x', null],
    ['empty label', 'button', { id: 'b1' }, '   ', { label: '按钮', componentId: 'b1', actionId: 'b1' }],
    ['label cut to 80 characters', 'button', { id: 'x', label: '长'.repeat(100) }, undefined, { label: '长'.repeat(80) }],
  ])('%s', (_, name, attributes, inner, expected) => {
    const component = componentFromTag(name, new Map(Object.entries(attributes)), inner);
    if (expected === null) expect(component).toBeNull();
    else expect(component).toMatchObject(expected);
  });

  it('drops an element callback without any action id, keeps one with a numeric id', () => {
    expect(componentFromElement('button', { label: '确定' }, undefined, 0)).toBeNull();
    expect(componentFromElement('button', { label: '确定', key: 7 }, undefined, 2)).toMatchObject({ actionId: '7', elementIndex: 2 });
    expect(componentFromElement('button', { action: 'input' }, '无值', 0)).toBeNull();
  });
});

describe('component look', () => {
  const metadata = (state: unknown) => ({ component_state: { b1: state } });
  it('follows the variant, colour overrides and disabled flag', () => {
    const look = componentLook(metadata({ variant: 'danger', disabled: true, label: '已处理', text_color: '#123' }), 'b1');
    expect(look).toMatchObject({ disabled: true, label: '已处理', variant: 'danger' });
    expect(look.style).toEqual({ borderColor: '#ef4444', color: '#123', backgroundColor: 'rgba(239,68,68,0.08)', opacity: 0.72, cursor: 'not-allowed' });
  });

  it.each(['red;background:url(x)', 'url(javascript:1)', 'expression(alert(1))', 'rgb(300,0,0)', '#12345', 'var(--x)', 42])(
    'refuses the colour %s',
    (colour) => {
      expect(safeColour(colour)).toBeUndefined();
      expect(componentLook(metadata({ border_color: colour }), 'b1').style).toEqual({});
    },
  );

  it('accepts plain colours', () => {
    expect(['#fff', '#ffffffcc', 'rgb(1, 2, 3)', 'rgba(1,2,3,0.5)'].map(safeColour)).toEqual(['#fff', '#ffffffcc', 'rgb(1, 2, 3)', 'rgba(1,2,3,0.5)']);
  });

  it.each(['__proto__', 'constructor', 'toString'])('has no state for the id %s', (id) => {
    expect(componentLook({ component_state: {} }, id)).toEqual({ disabled: false, style: {} });
  });
});

describe('inline grammar', () => {
  const kinds = (text: string) => scanInline(text).map((token) => token.type);
  it.each<[string, string[]]>([
    ['**粗** 和 `code`', ['bold', 'text', 'code']],
    ['[站点](https://example.com) 与 ![图](https://e.com/a.png)', ['link', 'text', 'image']],
    ['<at id="3"/> <at_all/>', ['mention', 'text', 'mention']],
    ['<button id="ok">确定</button>', ['component']],
    ['<button>确定', ['text']],
    ['<script>alert(1)</script>', ['text']],
    ['<img src="https://e.com/a.png"/>', ['image']],
    ['**a\nb**', ['text']],
  ])('%s', (text, expected) => {
    expect(kinds(text)).toEqual(expected);
  });

  it('keeps only the label of a link that is not http(s)', () => {
    expect(scanInline('[x](javascript:alert(1))')).toEqual([{ type: 'link', label: 'x', href: undefined }, { type: 'text', text: ')' }]);
    expect(scanInline('[x](data:text/html,hi)')).toEqual([{ type: 'link', label: 'x', href: undefined }]);
  });

  it('leaves an invalid component as its literal text', () => {
    expect(scanInline('<link href="javascript:1">x</link>')).toEqual([{ type: 'text', text: '<link href="javascript:1">x</link>' }]);
  });

  it('earliest match wins and equal positions go to the earlier rule', () => {
    expect(scanInline('`**x**`').map((t) => t.type)).toEqual(['code']);
    expect(scanInline('**`x`**').map((t) => t.type)).toEqual(['bold']);
  });
});

describe('blocks', () => {
  const types = (source: string) => parseBlocks(source).map((block) => block.type);

  it('cuts the source at 8000 characters and 80 lines', () => {
    const long = parseBlocks('a'.repeat(8001));
    expect(long).toEqual([{ type: 'paragraph', text: `${'a'.repeat(8000)}...` }]);
    const lines = parseBlocks(Array.from({ length: 81 }, (_, i) => `line ${i + 1}`).join('\n'));
    expect(lines).toHaveLength(80);
    expect(lines.at(-1)).toEqual({ type: 'paragraph', text: 'line 80' });
  });

  it('keeps 40 code lines of 500 characters and closes an unclosed fence', () => {
    const source = ['``` ts', ...Array.from({ length: 41 }, (_, i) => (i === 0 ? 'x'.repeat(600) : `  code ${i}`))].join('\r\n');
    const [block] = parseBlocks(source) as Extract<Block, { type: 'code' }>[];
    expect(block.language).toBe('ts');
    expect(block.lines).toHaveLength(40);
    expect(block.lines[0]).toHaveLength(500);
    expect(block.lines[1]).toBe('  code 1');
  });

  it('draws 12 body rows of a table and leaves the 13th as a paragraph', () => {
    const rows = Array.from({ length: 13 }, (_, i) => `| r${i + 1} | x | y | z | w | v | u |`);
    const blocks = parseBlocks(['| a | b |', '| --- | :---: |', ...rows].join('\n'));
    expect(blocks.map((b) => b.type)).toEqual(['table', 'paragraph']);
    const table = blocks[0] as Extract<Block, { type: 'table' }>;
    expect(table.header).toEqual(['a', 'b']);
    expect(table.rows).toHaveLength(12);
    expect(table.rows[0]).toHaveLength(6);
  });

  it('gathers list items and lets each kind close the other', () => {
    const blocks = parseBlocks('- a\n* [x] b\n- [ ] c\n1. d\n2. e\n- f\nplain');
    expect(blocks.map((b) => (b.type === 'list' ? `${b.ordered ? 'ol' : 'ul'}${b.items.length}` : b.type))).toEqual(['ul3', 'ol2', 'ul1', 'paragraph']);
    expect((blocks[0] as Extract<Block, { type: 'list' }>).items[1]).toEqual({ text: 'b', checked: true });
  });

  it.each<[string, string[]]>([
    ['# 标题\n## 二\n### 三\n#### 四', ['heading', 'heading', 'heading', 'paragraph']],
    ['---\n***\n___\n-*-', ['rule', 'rule', 'rule', 'paragraph']],
    ['> 引用\n\n文字', ['quote', 'gap', 'paragraph']],
    ['<button id="a">A</button> | <btn id="b">B</btn>、<link href="https://e.com">C</link>', ['actions']],
    ['<button id="a">A</button> | <link href="ftp://e.com">C</link>', ['paragraph']],
    ['```\nno close', ['code']],
    ['<div onclick="x">hi</div>', ['paragraph']],
  ])('%j', (source, expected) => {
    expect(types(source)).toEqual(expected);
  });

  it('reads an action line of several buttons', () => {
    expect(actionLine('<btn id="1">一</btn>；<btn id="2">二</btn>')?.map((c) => c.label)).toEqual(['一', '二']);
    expect(actionLine('<btn id="1">一</btn> 文字')).toBeNull();
  });
});
