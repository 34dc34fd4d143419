import { describe, expect, it } from 'vitest';
import type { Conversation, Message } from '../../core/records/types';
import { conversationPreview, previewPrefixes } from './preview';

const group = (last: Message | null, fields: Partial<Conversation> = {}): Conversation => ({ id: 1, type: 'group', last_message: last, ...fields });
const direct = (last: Message | null, fields: Partial<Conversation> = {}): Conversation => ({ id: 2, type: 'direct', last_message: last, ...fields });
const from = { sender_display_name: '小博', sender: { nickname: 'Bob', username: 'bob' } };

describe('conversationPreview', () => {
  it.each<[string, Conversation, string]>([
    ['a new group', group(null), '群聊已创建'],
    ['a new direct chat', direct(null), '开始聊天吧'],
    ['text in a direct chat has no sender', direct({ type: 'text', content: '你好', ...from }), '你好'],
    ['text in a group carries the sender', group({ type: 'text', content: '你好', ...from }), '小博: 你好'],
    ['the sender falls back to nickname, username, "有人"', group({ content: 'a', sender: { username: 'bob' } }), 'bob: a'],
    ['an unknown sender', group({ content: 'a', sender_display_name: '  ' }), '有人: a'],
    ['a recalled message has no sender', group({ content: 'x', recalled_at: '2024-05-01T00:00:00Z', ...from }), '消息已撤回'],
    ['a system message shows its content without sender', group({ type: 'system', content: 'Dave 加入了群聊', ...from }), 'Dave 加入了群聊'],
    ['an empty system message', group({ type: 'system', content: '' }), '系统消息'],
    ['an image', group({ type: 'image', content: '/uploads/a.png', ...from }), '小博: [图片]'],
    ['a voice clip, without its length', direct({ type: 'voice', content: '/uploads/a.wav', metadata: { voice: { duration_ms: 4000 } } }), '[语音]'],
    ['a forwarded bundle', direct({ type: 'forward_bundle', content: '', metadata: { title: 't', snapshots: [] } }), '[聊天记录]'],
    ['a red packet', direct({ type: 'red_packet', content: '', metadata: { red_packet: { id: 5, greeting: '新年快乐' } } }), '[红包] 新年快乐'],
    [
      'a red packet that can still be claimed shows just its greeting',
      direct({ type: 'red_packet', content: '', metadata: { red_packet: { id: 5, greeting: '新年快乐' } } }, { red_packet_pending: true }),
      '新年快乐',
    ],
    ['a gift without a valid payload', direct({ type: 'gift', content: '' }), '[礼物]'],
    [
      'a group to-do while "all" is pending drops its marker',
      group({ content: '[群待办] 周五交作品', metadata: { group_todo: { id: 1 } }, ...from }, { mention_pending: 'all' }),
      '小博: 周五交作品',
    ],
    ['a group to-do with nothing after its marker', group({ content: '[群待办]', metadata: { group_todo: { id: 1 } } }, { mention_pending: 'all' }), '有人: 群待办'],
    ['a to-do without the pending mark keeps its content', group({ content: '[群待办] x', metadata: { group_todo: {} } }), '有人: [群待办] x'],
    ['text with one picture', direct({ content: '看', metadata: { images: ['/a.png'] } }), '看 [图片]'],
    ['text with three pictures', direct({ content: '看', metadata: { images: ['/a.png', '/b.png', '/c.png'] } }), '看 [图片] 3张图片'],
    ['pictures alone', direct({ content: '', metadata: { images: ['/a.png', '/b.png'] } }), '[图片] 2张图片'],
    ['nothing to show', direct({ type: 'text', content: '' }), '新消息'],
    ['broken metadata reads as text', direct({ content: 'hi', metadata: 'nope' as unknown as null }), 'hi'],
    ['a script tag stays text', direct({ content: '<script>alert(1)</script>' }), '<script>alert(1)</script>'],
  ])('%s', (_, conversation, expected) => {
    expect(conversationPreview(conversation)).toBe(expected);
  });
});

describe('previewPrefixes', () => {
  const todo = { content: '[群待办] x', metadata: { group_todo: { id: 1 } } };
  it.each<[string, Conversation, string[]]>([
    ['none', group({ content: 'a' }), []],
    ['mentioned', group({ content: 'a' }, { mention_pending: 'me' }), ['[有人@我]']],
    ['everyone mentioned', group({ content: 'a' }, { mention_pending: 'all' }), ['[@全体成员]']],
    ['a group to-do', group(todo, { mention_pending: 'all' }), ['[群待办]']],
    ['a recalled to-do is a plain mention of all', group({ ...todo, recalled_at: '2024-05-01T00:00:00Z' }, { mention_pending: 'all' }), ['[@全体成员]']],
    ['a to-do with "me" pending', group(todo, { mention_pending: 'me' }), ['[有人@我]']],
    ['a red packet after the mention', group({ content: 'a' }, { mention_pending: 'me', red_packet_pending: true }), ['[有人@我]', '[有红包]']],
  ])('%s', (_, conversation, expected) => {
    expect(previewPrefixes(conversation)).toEqual(expected);
  });
});
