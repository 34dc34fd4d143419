// @vitest-environment happy-dom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Message } from '../../core/records/types';
import type { MessageRenderContext } from './renderContext';

const shell = vi.hoisted(() => ({ invoke: vi.fn(async () => null), request: vi.fn(async (_path: string): Promise<unknown> => ({})) }));
vi.mock('../../desktop/shell/host', () => ({ isDesktopShell: () => true }));
vi.mock('../../desktop/shell/commands', () => ({ invokeCommand: shell.invoke }));
vi.mock('../../core/api/request', () => ({ apiRequest: shell.request }));

const { MessageBody } = await import('./MessageBody');

const bot = { id: 9, username: 'helper', is_bot: true };
const person = { id: 2, username: 'alice' };
const msg = (fields: Partial<Message>): Message => ({ id: 1, conversation_id: 1, type: 'text', content: '', sender: person, ...fields });

function draw(message: Message, context: MessageRenderContext = {}) {
  return render(<MessageBody message={message} context={context} />).container;
}

/** Nothing from a message may become script, a handler, a non-web link or a foreign style. */
function expectInert(container: HTMLElement) {
  expect(container.querySelectorAll('script, iframe, object, embed, style, svg, form, input:not([type="checkbox"])')).toHaveLength(0);
  for (const element of container.querySelectorAll('*')) {
    for (const attribute of element.getAttributeNames()) expect(attribute.startsWith('on')).toBe(false);
    const style = element.getAttribute('style') ?? '';
    expect(style).not.toMatch(/url\(|expression|javascript|@import|position/i);
  }
  for (const link of container.querySelectorAll('a')) expect(link.getAttribute('href')).toMatch(/^https?:\/\//i);
  for (const image of container.querySelectorAll('img, audio')) expect(image.getAttribute('src')).toMatch(/^(https?:|blob:)/);
}

beforeEach(() => shell.invoke.mockClear());
afterEach(cleanup);

describe('hostile messages', () => {
  const deep = (open: string, close: string, depth: number) => `${open.repeat(depth)}x${close.repeat(depth)}`;
  const cases: Array<[string, Partial<Message>]> = [
    ['script and handler tags from a person', { content: '<script>alert(1)</script><img src=x onerror="alert(1)"><a href="javascript:alert(1)">x</a>' }],
    ['markup from a person', { content: '**粗** <at id="3"/> [x](javascript:alert(1))', metadata: { markdown: true } }],
    ['javascript and data links from a bot', { sender: bot, content: '[a](javascript:alert(1)) [b](data:text/html,<script>1</script>) [c](JAVASCRIPT:x)', metadata: { markdown: true } }],
    ['handler attributes in bot tags', { sender: bot, content: '<button onclick="alert(1)" onmouseover=x id="a" style="position:fixed">A</button> <div onclick="x">d</div> <img src="x" onerror="alert(1)"/>', metadata: { markdown: true } }],
    ['open links with bad schemes', { sender: bot, content: '<link href="javascript:alert(1)">a</link><link href="data:text/html,x">b</link><link href="https://ok.example/&quot;onclick=&quot;x">c</link>', metadata: { markdown: true } }],
    ['pictures with bad addresses', { sender: bot, content: '![a](javascript:alert(1)) ![b](https://e.com/x.svg) ![c](data:image/png;base64,AAAA) <img src="vbscript:x"/>', metadata: { markdown: true } }],
    ['a huge text', { content: `${'长文本 https://e.com/a @x '.repeat(40_000)}` }],
    ['huge bot Markdown', { sender: bot, content: `${'**b** '.repeat(60_000)}\n`.repeat(3), metadata: { markdown: true } }],
    ['deeply nested markup', { sender: bot, content: [deep('<button>', '</button>', 5000), deep('**', '**', 5000), deep('[', '](https://e.com)', 3000), '>'.repeat(5000) + ' q', deep('<b>', '</b>', 5000)].join('\n'), metadata: { markdown: true } }],
    ['deeply nested element attributes', { sender: bot, metadata: { elements: [{ type: 'button', attrs: JSON.parse(deep('{"a":', '}', 3000).replace('x', '1')) }, { type: 'text', content: 'ok' }] } }],
    ['thousands of elements', { sender: bot, metadata: { elements: Array.from({ length: 20_000 }, (_, i) => ({ type: i % 2 ? 'button' : 'md', attrs: { id: `b${i}` }, content: '# h' })) } }],
    ['metadata of the wrong type', { metadata: 'metadata' as unknown as null, content: 'a' }],
    ['elements of the wrong types', { sender: bot, metadata: { elements: [null, 5, 'text', [], { type: 5 }, { type: 'text', attrs: 'x', content: 7 }, { type: 'at', attrs: { id: 'x' } }] } }],
    ['huge mention and image lists', { content: '@a', metadata: { mentions: Array.from({ length: 100_000 }, (_, i) => ({ user_id: i + 1, name: `n${i}` })), images: new Array(100_000).fill(5) } }],
    ['a share card with wrong types', { metadata: { share_card: { type: 'group', conversation_id: { x: 1 }, title: ['t'] } }, content: 'card' }],
    ['a group card with hostile fields', { metadata: { share_card: { type: 'group', conversation_id: 1, title: '<img src=x onerror=1>', avatar_url: 'javascript:alert(1)', description: '<script>1</script>' } } }],
    ['a voice clip with a broken waveform', { type: 'voice', content: 'javascript:alert(1)', metadata: { voice: { waveform: ['1', NaN, 1e308, -1, null], duration_ms: 'x' } } }],
    ['a picture with a foreign scheme', { type: 'image', content: 'data:image/svg+xml,<svg onload=alert(1)>' }],
    ['a quote with a hostile preview', { content: 'r', metadata: { quote: { message_id: 'x', preview: '<script>alert(1)</script>', sender_name: { n: 1 } } } }],
    ['a bundle of broken snapshots', { type: 'forward_bundle', metadata: { snapshots: [null, 7, { sender: 'x', content: { a: 1 }, type: ['image'] }], count: 1e308 } }],
    ['a bundle nested deeply in its content', { type: 'forward_bundle', content: deep('{"items":[', ']}', 2000).replace('x', '{}'), metadata: null }],
    ['a post card with hostile pictures', { metadata: { share_card: { type: 'post', post_id: 1, author_id: 2, author_name: 'a', image_urls: ['javascript:1', 'data:x', 5] } } }],
    ['component colours that try to escape', { sender: bot, content: '<btn id="b" action_id="x">b</btn>', metadata: { markdown: true, component_state: { b: { text_color: 'red;position:fixed', background_color: 'url(javascript:1)', border_color: 'expression(1)' } } } }],
    ['prototype keys in metadata', { sender: bot, content: '**x**', metadata: JSON.parse('{"__proto__":{"markdown":true,"mention_all":true},"constructor":{"prototype":{"x":1}},"component_state":{"__proto__":{"disabled":true}}}') }],
  ];

  it.each(cases)('%s: drawn inert, no crash', (_, fields) => {
    const container = draw(msg(fields));
    expectInert(container);
    expect(container.textContent).not.toBeNull();
    expect(({} as Record<string, unknown>).markdown).toBeUndefined();
  });

  it('shows a person\'s markup literally', () => {
    const container = draw(msg({ content: '<script>alert(1)</script> **粗** <at id="3"/>', metadata: { markdown: true } }));
    expect(container.textContent).toBe('<script>alert(1)</script> **粗** <at id="3"/>');
    expect(container.querySelector('strong')).toBeNull();
  });

  it('gives a bot the bold word and the mention from the list, else "用户 3"', () => {
    const withList = draw(msg({ sender: bot, content: '**粗** <at id="3"/>', metadata: { markdown: true, mentions: [{ user_id: 3, name: '小三' }] } }));
    expect(withList.querySelector('strong')?.textContent).toBe('粗');
    expect(withList.querySelector('.wx-msg-mention')?.textContent).toBe('@小三');
    cleanup();
    const withoutList = draw(msg({ sender: bot, content: '<at id="3"/>', metadata: { markdown: true } }));
    expect(withoutList.textContent).toBe('@用户 3');
  });

  it('bounds bot Markdown to 8000 characters', () => {
    const container = draw(msg({ sender: bot, content: 'a'.repeat(50_000), metadata: { markdown: true } }));
    expect(container.textContent).toBe(`${'a'.repeat(8000)}...`);
  });

  it('keeps only the label of refused links and marks refused pictures', () => {
    const container = draw(msg({ sender: bot, content: '[点我](javascript:void0) ![x](https://e.com/a.svg)', metadata: { markdown: true } }));
    expect(container.querySelector('a')).toBeNull();
    expect(container.textContent).toBe('点我 [图片链接不可用]');
  });

  it('never takes a style from a colour that is not a plain colour', () => {
    const container = draw(msg({ sender: bot, content: '<btn id="b" action_id="x">b</btn>', metadata: { markdown: true, component_state: { b: { text_color: 'red;position:fixed' } } } }));
    expect(container.querySelector('button')?.getAttribute('style')).toBe('min-width: 64px;');
  });
});

describe('drawing', () => {
  it('a recalled picture is only the notice', () => {
    const container = draw(msg({ type: 'image', content: '/uploads/a/1.png', recalled_at: '2024-05-01T00:00:00' }));
    expect(container.textContent).toBe('消息已撤回');
    expect(container.querySelector('img')).toBeNull();
  });

  it('draws a picture from its thumbnail and opens the viewer', () => {
    const onOpenImages = vi.fn();
    const message = msg({ content: '两张', metadata: { images: ['/uploads/chat/1.png', '/uploads/chat/2.gif'] } });
    const container = draw(message, { onOpenImages });
    const images = container.querySelectorAll('img');
    expect([...images].map((image) => image.getAttribute('src'))).toEqual([
      'http://127.0.0.1:8787/uploads/chat/thumbs/1.jpg',
      'http://127.0.0.1:8787/uploads/chat/2.gif',
    ]);
    fireEvent.click(images[1]);
    expect(onOpenImages).toHaveBeenCalledWith(['/uploads/chat/1.png', '/uploads/chat/2.gif'], 1, message);
  });

  it('shows "图片不可用" for an address that does not resolve', () => {
    expect(draw(msg({ type: 'image', content: 'ftp://e.com/a.png' })).textContent).toBe('图片不可用');
  });

  it('opens a text link outside without selecting the row', async () => {
    const onRow = vi.fn();
    const { container } = render(
      <div onClick={onRow}>
        <MessageBody message={msg({ content: '看 https://example.com/a, 好' })} />
      </div>,
    );
    const link = container.querySelector('a')!;
    expect(link.textContent).toBe('https://example.com/a,');
    fireEvent.click(link);
    expect(onRow).not.toHaveBeenCalled();
    await vi.waitFor(() => expect(shell.invoke).toHaveBeenCalledWith('open_external_url', { url: 'https://example.com/a,' }));
  });

  it('sends the interaction of a callback button and inserts the value of an input button', () => {
    const onBotCallback = vi.fn();
    const onComposerInsert = vi.fn();
    const message = msg({
      sender: bot,
      metadata: { elements: [{ type: 'text', content: '选一个' }, { type: 'button', attrs: { label: '好', action_id: 'yes', component_id: 'c1' } }, { type: 'button', attrs: { label: '帮助', action: 'input', value: '/help ' } }] },
    });
    draw(message, { onBotCallback, onComposerInsert });
    fireEvent.click(screen.getByText('好'));
    expect(onBotCallback).toHaveBeenCalledWith(
      { kind: 'button', action: 'callback', component_id: 'c1', action_id: 'yes', value: null, href: null, label: '好', element_index: 1 },
      message,
    );
    fireEvent.click(screen.getByText('帮助'));
    expect(onComposerInsert).toHaveBeenCalledWith('/help ');
    expect(screen.getByText('好').parentElement).toBe(screen.getByText('帮助').parentElement);
  });

  it('draws a disabled danger button inert and red', () => {
    const onBotCallback = vi.fn();
    draw(msg({ sender: bot, metadata: { elements: [{ type: 'button', attrs: { id: 'b', label: '删' } }], component_state: { b: { variant: 'danger', disabled: true, label: '已删' } } } }), { onBotCallback });
    const button = screen.getByText('已删') as HTMLButtonElement;
    expect(button.disabled).toBe(true);
    expect(button.style.color).toBe('#dc2626');
    fireEvent.click(button);
    expect(onBotCallback).not.toHaveBeenCalled();
  });

  it('poke notices name the current user "你"', () => {
    const onOpenProfile = vi.fn();
    const metadata = { system_event: 'conversation.member.poked', actor_id: 4, user_id: 7, action: '拍', actor_name: '小四', user_name: '我', suffix: ' 的头 ' };
    const container = draw(msg({ type: 'system', content: 'x', metadata }), { currentUserId: 7, onOpenProfile });
    expect(container.textContent).toBe('小四 拍了拍 你 的头');
    fireEvent.click(screen.getByText('小四'));
    expect(onOpenProfile).toHaveBeenCalledWith(4);
  });

  it('a bundle counts its snapshots when the count is 0', () => {
    const snapshots = Array.from({ length: 5 }, (_, i) => ({ sender_name: `人${i}`, content: `话${i}` }));
    const onOpenBundle = vi.fn();
    const container = draw(msg({ type: 'forward_bundle', metadata: { count: 0, snapshots } }), { onOpenBundle });
    expect(container.textContent).toContain('人0：话0人1：话1人2：话2查看5条转发消息');
    fireEvent.click(screen.getByText('查看5条转发消息'));
    expect(onOpenBundle.mock.calls[0][0].count).toBe(5);
  });

  it('a quote jumps to the quoted message', () => {
    const onJumpToMessage = vi.fn();
    draw(msg({ content: '回复', metadata: { quote: { message_id: 40, sender_name: '甲', preview: '原话' } } }), { onJumpToMessage });
    fireEvent.click(screen.getByText('原话'));
    expect(onJumpToMessage).toHaveBeenCalledWith(40);
  });

  it('a group card joins through the invitation and shows the failure', async () => {
    let fail: (reason: unknown) => void = () => {};
    const onJoinGroup = vi.fn(() => new Promise((_, reject) => (fail = reject)));
    const card = { type: 'group', conversation_id: 12, title: '画画群', member_count: 3, invite_token: 'tok' };
    draw(msg({ metadata: { share_card: card } }), { onJoinGroup, isInConversation: () => false });
    expect(screen.getByText('群号 12 · 3 人 · 未设置')).toBeTruthy();
    fireEvent.click(screen.getByText('加入群聊'));
    expect(screen.getByText('加入中...')).toBeTruthy();
    fail(new Error('群已满'));
    expect(await screen.findByText('群已满')).toBeTruthy();
    expect(screen.getByText('加入群聊')).toBeTruthy();
  });

  it('a group card without a token cannot join', () => {
    draw(msg({ metadata: { share_card: { type: 'group', conversation_id: 12, title: 'G' } } }), { onJoinGroup: vi.fn() });
    expect((screen.getByText('加入群聊') as HTMLButtonElement).disabled).toBe(true);
  });

  it('community cards use the feature renderer, else a chip', () => {
    const message = msg({ type: 'red_packet', metadata: { red_packet: { id: 1, greeting: '大吉' } } });
    expect(draw(message).textContent).toBe('[红包] 大吉');
    cleanup();
    expect(draw(message, { renderFeatureCard: (kind) => <b>{kind}</b> }).textContent).toBe('red_packet');
  });

  it('draws a video card under the text and a CCW creation card', async () => {
    shell.request.mockResolvedValueOnce({ title: '教程', url: 'https://www.bilibili.com/video/BV1xx411c7mD', cover: 'http://i0.hdslb.com/a.jpg', duration: 75, views: 25_000, owner_name: '老师' });
    const creations = [{ oid: 'c1', title: '作品', url: 'https://www.ccw.site/detail/c1', description: '**好玩**', view_count: 12_000 }, { oid: 2, title: 'x', url: 'y' }];
    const container = draw(msg({ content: '看 https://www.bilibili.com/video/BV1xx411c7mD', metadata: { ccw_creations: creations } }));
    expect(await screen.findByText('教程')).toBeTruthy();
    expect(container.textContent).toContain('1:15');
    expect(container.textContent).toContain('UP 老师');
    expect(container.textContent).toContain('2.5万 播放');
    expect(container.querySelector('.wx-msg-video-cover img')?.getAttribute('src')).toBe('https://i0.hdslb.com/a.jpg@336w_189h_1c.webp');
    expect(container.querySelectorAll('.wx-msg-creation')).toHaveLength(1);
    expect(screen.getByText('好玩')).toBeTruthy();
    expectInert(container);
  });

  it('an empty text without pictures is "[空消息]"', () => {
    expect(draw(msg({ content: '' })).textContent).toBe('[空消息]');
  });
});

describe('voice player', () => {
  const voice = (fields: Partial<Message> = {}) =>
    msg({ type: 'voice', content: '/uploads/voice/a.webm', metadata: { voice: { duration_ms: 7_000, waveform: new Array(10).fill(0.5) } }, ...fields });

  it('shows the metadata length, the label and one bar per value', () => {
    const container = draw(voice());
    expect(screen.getByLabelText('播放语音')).toBeTruthy();
    expect(container.textContent).toContain('语音消息');
    expect(container.textContent).toContain('0:07');
    expect(container.querySelectorAll('.wx-msg-voice-bar')).toHaveLength(10);
  });

  it('shows "语音不可用" for an address that does not resolve', () => {
    expect(draw(voice({ content: 'file:///a.webm' })).textContent).toBe('语音不可用');
  });

  it('shows "播放失败" when playback is refused', async () => {
    const play = vi.spyOn(HTMLMediaElement.prototype, 'play').mockRejectedValue(new Error('no'));
    draw(voice());
    fireEvent.click(screen.getByLabelText('播放语音'));
    expect(await screen.findByText('播放失败')).toBeTruthy();
    play.mockRestore();
  });
});
