import { describe, expect, it } from 'vitest';
import type { Message } from '../../core/records/types';
import { copyTextOf, copyTextOfSelection } from './copyText';
import { forwardBundle } from './forwardBundle';
import { messageImages } from './images';
import { messageKind, isSticker } from './messageKind';
import { displayMentionName, messageMentions } from './mentions';
import { messageQuote } from './quote';
import { shortenText, summarizeMessage } from './summary';

const msg = (fields: Partial<Message>): Message => ({ id: 1, conversation_id: 1, type: 'text', content: '', ...fields });
const bot = { id: 9, username: 'bot', is_bot: true };

describe('messageKind', () => {
  it.each<[string, Partial<Message>, string]>([
    ['recalled wins over any type', { type: 'image', content: '/uploads/a/b.png', recalled_at: '2024-05-01T08:00:00' }, 'recalled'],
    ['system', { type: 'system', content: 'x' }, 'system'],
    ['image', { type: 'image', content: '/uploads/chat/a.png' }, 'image'],
    ['image marked as sticker', { type: 'image', content: '/uploads/chat/a.png', metadata: { sticker: true } }, 'sticker'],
    ['image from the sticker folder', { type: 'image', content: '/uploads/stickers/a.png' }, 'sticker'],
    ['voice', { type: 'voice', content: '/uploads/v/a.webm' }, 'voice'],
    ['bundle', { type: 'forward_bundle', content: '{}' }, 'forward_bundle'],
    ['poll with payload', { type: 'poll', metadata: { poll: { id: 1 } } }, 'poll'],
    ['poll without payload', { type: 'poll', metadata: {} }, 'text'],
    ['red packet with integer id', { type: 'red_packet', metadata: { red_packet: { id: 3 } } }, 'red_packet'],
    ['red packet with string id', { type: 'red_packet', metadata: { red_packet: { id: '3' } } }, 'text'],
    ['gift', { type: 'gift', metadata: { gift: { id: 1, gift: { key: 'rose', name: '玫瑰' }, to_user: { id: 2 } } } }, 'gift'],
    ['gift without recipient', { type: 'gift', metadata: { gift: { id: 1, gift: { key: 'rose' } } } }, 'text'],
    ['group file', { metadata: { file: { id: 4, name: 'a.zip' } } }, 'file'],
    ['group card', { metadata: { share_card: { type: 'group', conversation_id: 5, title: 'G' } } }, 'group_card'],
    ['group card with string id', { metadata: { share_card: { type: 'group', conversation_id: '5', title: 'G' } } }, 'text'],
    ['post card', { metadata: { share_card: { type: 'post', post_id: 1, author_id: 2, author_name: 'a' } } }, 'post_card'],
    ['post card missing author', { metadata: { share_card: { type: 'post', post_id: 1, author_id: 2 } } }, 'text'],
    ['bot card', { metadata: { share_card: { type: 'bot', bot_id: 1, user_id: 2, name: 'b' } } }, 'bot_card'],
    ['user card', { metadata: { share_card: { type: 'user', user_id: 2, name: 'u' } } }, 'user_card'],
    ['team-up card', { metadata: { share_card: { type: 'teamup', profile_id: 1, user_id: 2, name: 't' } } }, 'teamup_card'],
    ['task card', { metadata: { share_card: { type: 'task', task_id: 1, title: 't' } } }, 'task_card'],
    ['unknown card type', { metadata: { share_card: { type: '__proto__' } } }, 'text'],
    ['task event', { metadata: { task_event: { task_id: 1, title: 't' } } }, 'task_event'],
    ['sticker type takes the text path', { type: 'sticker', content: 'x' }, 'text'],
    ['unknown type', { type: 'hologram', content: 'x' }, 'text'],
    ['metadata that is a string', { metadata: 'oops' as unknown as null }, 'text'],
    ['metadata that is a list', { metadata: [1, 2] as unknown as null }, 'text'],
  ])('%s', (_, fields, kind) => {
    expect(messageKind(msg(fields))).toBe(kind);
  });
});

describe('isSticker', () => {
  it.each<[Partial<Message>, boolean]>([
    [{ metadata: { sticker: true } }, true],
    [{ metadata: { sticker: 'true' } }, false],
    [{ metadata: { elements: [{ type: 'Face' }] } }, true],
    [{ metadata: { elements: [{ name: 'sticker' }] } }, true],
    [{ type: 'image', content: 'https://cdn.example.com/stickers/x.gif' }, true],
    [{ type: 'text', content: 'see /stickers/ folder' }, false],
  ])('%j -> %s', (fields, expected) => {
    expect(isSticker(msg(fields))).toBe(expected);
  });
});

describe('summarizeMessage', () => {
  const bundle = { title: '项目讨论', snapshots: [{ content: 'a' }, { content: 'b' }] };
  it.each<[string, Partial<Message>, string]>([
    ['recalled image', { type: 'image', content: '/uploads/a/b.png', recalled_at: 'x' }, '消息已撤回'],
    ['system', { type: 'system', content: '张三加入了群聊' }, '张三加入了群聊'],
    ['empty system', { type: 'system' }, '系统消息'],
    ['image', { type: 'image', content: '/uploads/a/b.png' }, '[图片]'],
    ['voice with length', { type: 'voice', metadata: { voice: { duration_ms: 65_400 } } }, '[语音] 1:05'],
    ['voice without length', { type: 'voice', metadata: { voice: { duration_ms: 'long' } } }, '[语音]'],
    ['bundle', { type: 'forward_bundle', metadata: bundle }, '[转发消息] 项目讨论（2条）'],
    ['empty direct bundle', { type: 'forward_bundle', metadata: { source_conversation_type: 'direct' } }, '[转发消息] 聊天记录'],
    ['red packet', { type: 'red_packet', metadata: { red_packet: { id: 1, greeting: '  ' } } }, '[红包] 恭喜发财'],
    ['exclusive red packet', { type: 'red_packet', metadata: { red_packet: { id: 1, greeting: '拿着', target_user_id: 5 } } }, '[专属红包] 拿着'],
    ['chain red packet', { type: 'red_packet', metadata: { red_packet: { id: 1, chain_text: '谢谢' } } }, '[接龙红包] 恭喜发财'],
    ['exclusive chain packet', { type: 'red_packet', metadata: { red_packet: { id: 1, chain_text: '谢', target_user_id: 5 } } }, '[专属接龙红包] 恭喜发财'],
    ['gift', { type: 'gift', metadata: { gift: { id: 1, count: 3, gift: { key: 'rose', name: '玫瑰' }, to_user: { id: 2, display_name: '小明' } } } }, '[礼物] 送给 小明 玫瑰 ×3'],
    ['avatar frame item', { type: 'gift', metadata: { gift: { id: 1, kind: 'item', item: { sku: 'f1', name: '星空', category: 'frame' }, to_user: { id: 2 } } } }, '[礼物] 送给 用户 2 头像框「星空」'],
    ['invalid gift', { type: 'gift', metadata: { gift: { id: 1 } } }, '[礼物]'],
    ['post card', { metadata: { share_card: { type: 'post', post_id: 1, author_id: 2, author_name: 'a' } } }, '[动态卡片]'],
    ['user card', { metadata: { share_card: { type: 'user', user_id: 2, name: 'u' } } }, '[个人名片]'],
    ['team-up card', { metadata: { share_card: { type: 'teamup', profile_id: 1, user_id: 2, name: 't' } } }, '[组队名片]'],
    ['text with one picture', { content: '看', metadata: { images: ['/uploads/a/1.png'] } }, '[图片] 看'],
    ['text with pictures only', { metadata: { images: ['/uploads/a/1.png', '/uploads/a/2.png'] } }, '[图片] 2张图片'],
    ['text', { content: '你好' }, '你好'],
    ['empty', {}, '[空消息]'],
  ])('%s', (_, fields, summary) => {
    expect(summarizeMessage(msg(fields))).toBe(summary);
  });

  it('shortens after n characters with white space collapsed', () => {
    expect(shortenText('  a \n\n b   c ', 120)).toBe('a b c');
    expect(shortenText('一二三四五', 3)).toBe('一二三...');
    expect(shortenText('😀😀😀😀', 3)).toBe('😀😀😀...');
    expect(shortenText('😀😀😀', 3)).toBe('😀😀😀');
  });
});

describe('copyTextOf', () => {
  it.each<[string, Partial<Message>, string]>([
    ['image address', { type: 'image', content: 'https://x.example/uploads/a/1.png' }, 'https://x.example/uploads/a/1.png'],
    ['voice address', { type: 'voice', content: '/uploads/v/1.webm' }, '/uploads/v/1.webm'],
    ['text with pictures', { content: '看图', metadata: { images: ['/uploads/a/1.png', '/uploads/a/2.png'] } }, '看图\n/uploads/a/1.png\n/uploads/a/2.png'],
    ['red packet', { type: 'red_packet', metadata: { red_packet: { id: 1, greeting: '新年好' } } }, '[红包] 新年好'],
    [
      'bundle with note',
      {
        type: 'forward_bundle',
        metadata: { title: '记录', note: '看看', snapshots: [{ sender_name: '甲', content: '早' }, { sender_id: 7, type: 'image', content: '' }] },
      },
      '记录\n备注：看看\n甲：早\n用户 7：[图片]',
    ],
    ['bundle without snapshots', { type: 'forward_bundle', content: '{"title":"T"', metadata: null }, '群聊的聊天记录\n{"title":"T"'],
  ])('%s', (_, fields, text) => {
    expect(copyTextOf(msg(fields))).toBe(text);
  });

  it('joins a selection with sender and time, leaving out unreadable times', () => {
    const first = msg({ sender_display_name: ' 甲 ', content: 'a', created_at: '2024-05-01T08:00:00' });
    const second = msg({ sender: { id: 3, username: 'u3' }, content: 'b', created_at: 'garbage' });
    const lines = copyTextOfSelection([first, second]).split('\n');
    expect(lines[0]).toMatch(/^甲 \d\d\/\d\d \d\d:\d\d：a$/);
    expect(lines[1]).toBe('u3：b');
  });
});

describe('messageMentions', () => {
  it('unites metadata and elements, first entry per user, ignoring entries without id or name', () => {
    const message = msg({
      metadata: {
        mentions: [{ user_id: 3, name: '小红' }, { userId: 4, nickname: '阿四' }, { user_id: 5 }, { name: 'x' }, null, 'x'],
        elements: [{ type: 'at', attrs: { user_id: 3, name: '别名' } }, { type: 'mention', attrs: { userId: 6 } }, { type: 'at', attrs: {} }],
      },
    });
    expect(messageMentions(message)).toEqual({
      mentions: [
        { userId: 3, name: '小红' },
        { userId: 4, name: '阿四' },
        { userId: 6, name: '用户 6' },
      ],
      mentionAll: false,
    });
  });

  it.each<[Record<string, unknown>, boolean]>([
    [{ mention_all: true }, true],
    [{ mentionAll: true }, true],
    [{ mention_all: 'yes' }, false],
    [{ elements: [{ type: 'mention-all' }] }, true],
    [{ elements: [{ type: 'AT_ALL' }] }, true],
  ])('mention-all from %j', (metadata, expected) => {
    expect(messageMentions(msg({ metadata })).mentionAll).toBe(expected);
  });

  it('replaces a placeholder name with what the member list knows', () => {
    const members = new Map([[6, { user_id: 6, nickname: '群昵称', user: { id: 6, username: 'six' } }]]);
    expect(displayMentionName({ userId: 6, name: '用户 6' }, members)).toBe('群昵称');
    expect(displayMentionName({ userId: 7, name: '用户 7' }, members)).toBe('用户 7');
    expect(displayMentionName({ userId: 6, name: '小六' }, members)).toBe('小六');
  });
});

describe('messageQuote', () => {
  it.each<[string, Record<string, unknown>, ReturnType<typeof messageQuote>]>([
    [
      'metadata quote',
      { quote: { message_id: 10, sender_id: 2, sender_name: '甲', preview: '原文', type: 'poll', created_at: 't' } },
      { messageId: 10, senderId: 2, senderName: '甲', preview: '原文', type: 'text', content: undefined, createdAt: 't' },
    ],
    [
      'camel-case metadata quote without sender',
      { quote: { messageId: 11, preview: '图', type: 'image' } },
      { messageId: 11, senderId: undefined, senderName: '未知用户', preview: '图', type: 'image', content: undefined, createdAt: undefined },
    ],
    ['quote without preview', { quote: { message_id: 10, content: 'x' } }, null],
    [
      'quote element',
      { elements: [{ type: 'quote', attrs: { id: 12, name: '乙', content: '内容' } }] },
      { messageId: 12, senderId: undefined, senderName: '乙', preview: '内容', type: 'text', content: '内容', createdAt: undefined },
    ],
    ['quote that is a string', { quote: 'hello' }, null],
  ])('%s', (_, metadata, expected) => {
    expect(messageQuote(msg({ metadata }))).toEqual(expected);
  });
});

describe('messageImages', () => {
  it.each<[string, Partial<Message>, string[]]>([
    ['image message', { type: 'image', content: ' /uploads/a/1.png ', metadata: { images: ['/x.png'] } }, ['/uploads/a/1.png']],
    [
      'metadata then elements, duplicates removed',
      {
        metadata: {
          images: ['/uploads/a/1.png', '', 5, '/uploads/a/1.png'],
          elements: [{ type: 'img', attrs: { src: '/uploads/a/2.png' } }, { type: 'image', attrs: { url: '/uploads/a/1.png' } }, { type: 'image', content: '/uploads/a/3.png' }],
        },
      },
      ['/uploads/a/1.png', '/uploads/a/2.png', '/uploads/a/3.png'],
    ],
    ['images that is an object', { metadata: { images: { 0: '/uploads/a/1.png' } } }, []],
  ])('%s', (_, fields, images) => {
    expect(messageImages(msg(fields))).toEqual(images);
  });

  it('cuts a huge list', () => {
    const images = Array.from({ length: 100_000 }, (_, i) => `/uploads/a/${i}.png`);
    expect(messageImages(msg({ metadata: { images } })).length).toBeLessThanOrEqual(100);
  });
});

describe('forwardBundle', () => {
  it('normalises snapshots from the first list found', () => {
    const bundle = forwardBundle(
      msg({
        type: 'forward_bundle',
        metadata: {
          sourceTitle: '来源',
          count: 0,
          snapshots: 'not a list',
          messages: [
            { message_id: 3, user_id: 4, sender: { username: 'four', avatar_url: '/uploads/av/4.png' }, type: 'poll', text: '投票', time: 't' },
            { id: 5, author_name: '作者', type: 'image', url: '/uploads/a/1.png', metadata: 'x' },
            { sender_id: 6 },
            {},
            42,
          ],
          items: [{ content: 'ignored' }],
        },
      }),
    );
    expect(bundle.title).toBe('来源');
    expect(bundle.count).toBe(4);
    expect(bundle.snapshots.map((s) => [s.id, s.senderName, s.type, s.content])).toEqual([
      [3, 'four', 'text', '投票'],
      [5, '作者', 'image', '/uploads/a/1.png'],
      [undefined, '用户 6', 'text', ''],
      [undefined, '未知用户', 'text', ''],
    ]);
    expect(bundle.snapshots[0].avatarUrl).toBe('/uploads/av/4.png');
    expect(bundle.snapshots[1].metadata).toBeUndefined();
  });

  it.each<[string, Partial<Message>, { title: string; count: number; snapshots: number }]>([
    ['content JSON when metadata is absent', { content: '{"title":"T","total":9,"items":[{"content":"a"}]}' }, { title: 'T', count: 9, snapshots: 1 }],
    ['broken JSON', { content: '{"title":' }, { title: '群聊的聊天记录', count: 0, snapshots: 0 }],
    ['JSON that is a list', { content: '[1,2]' }, { title: '群聊的聊天记录', count: 0, snapshots: 0 }],
    ['count 0 with 5 snapshots', { metadata: { count: 0, snapshots: [{}, {}, {}, {}, {}] } }, { title: '群聊的聊天记录', count: 5, snapshots: 5 }],
    ['direct conversation', { metadata: { conversation_type: 'direct' } }, { title: '聊天记录', count: 0, snapshots: 0 }],
  ])('%s', (_, fields, expected) => {
    const bundle = forwardBundle(msg({ type: 'forward_bundle', ...fields }));
    expect({ title: bundle.title, count: bundle.count, snapshots: bundle.snapshots.length }).toEqual(expected);
  });

  it('reads own members only, never inherited or "__proto__" ones', () => {
    const inherited = Object.create({ title: 'polluted', snapshots: [{ content: 'x' }] });
    const metadata = Object.assign(inherited, JSON.parse('{"__proto__":{"title":"polluted","snapshots":[{"content":"x"}]}}'));
    const bundle = forwardBundle(msg({ type: 'forward_bundle', metadata }));
    expect(bundle.title).toBe('群聊的聊天记录');
    expect(bundle.snapshots).toEqual([]);
    expect(({} as Record<string, unknown>).title).toBeUndefined();
  });
});

describe('bot text detection', () => {
  it('uses bot markup only for bots', async () => {
    const { isBotElementMessage, isBotMarkdownMessage, markdownSource } = await import('./elements');
    const elements = { elements: [{ type: 'md', content: '# a' }, { type: 'markdown', content: '' }, { type: 'markdown', content: 'b' }] };
    expect(isBotMarkdownMessage(msg({ sender: bot, metadata: { markdown: true } }))).toBe(true);
    expect(isBotMarkdownMessage(msg({ sender: { id: 2 }, metadata: { markdown: true } }))).toBe(false);
    expect(isBotElementMessage(msg({ sender: bot, type: 'image', metadata: elements }))).toBe(false);
    expect(markdownSource(msg({ sender: bot, content: 'c', metadata: elements }))).toBe('# a\nb');
    expect(markdownSource(msg({ sender: bot, content: 'c', metadata: { markdown: true } }))).toBe('c');
  });
});
