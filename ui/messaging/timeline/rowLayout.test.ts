import { describe, expect, it } from 'vitest';
import type { Message } from '../../core/records/types';
import { countNewArrivals, placeRows, repeatOffer, repeatText, timeSeparatorLabel } from './rowLayout';

const at = (iso: string) => new Date(iso);
const row = (id: number, time: string, fields: Partial<Message> = {}): Message => ({
  id,
  sender_id: 2,
  type: 'text',
  content: `m${id}`,
  created_at: new Date(time).toISOString(),
  ...fields,
});

describe('time separator labels', () => {
  const now = at('2024-05-08T10:00:00'); // a Wednesday, local time
  it.each([
    ['2024-05-08T08:05:00', '08:05'],
    ['2024-05-07T23:50:00', '昨天 23:50'],
    ['2024-05-06T09:00:00', '星期一 09:00'],
    ['2024-05-02T21:30:00', '星期四 21:30'],
    ['2024-05-01T07:00:00', '2024/05/01 07:00'],
    ['2023-12-31T23:59:00', '2023/12/31 23:59'],
  ])('%s reads "%s"', (time, label) => {
    expect(timeSeparatorLabel(at(time), now)).toBe(label);
  });
});

describe('row placement', () => {
  const base = '2024-05-08T09:00:00';
  const plus = (seconds: number) => new Date(new Date(base).getTime() + seconds * 1000).toISOString();

  it.each<[string, Message[], number | null, Array<[boolean, boolean, boolean]>]>([
    ['2 min 59 s apart from one sender: grouped', [row(1, plus(0)), row(2, plus(179))], null, [[true, false, false], [false, false, true]]],
    ['3 min apart: not grouped', [row(1, plus(0)), row(2, plus(180))], null, [[true, false, false], [false, false, false]]],
    ['15 min apart: a new time separator', [row(1, plus(0)), row(2, plus(900))], null, [[true, false, false], [true, false, false]]],
    ['14 min 59 s apart: no separator', [row(1, plus(0)), row(2, plus(899))], null, [[true, false, false], [false, false, false]]],
    ['another sender: not grouped', [row(1, plus(0)), row(2, plus(10), { sender_id: 3 })], null, [[true, false, false], [false, false, false]]],
    ['the divider breaks a group', [row(1, plus(0)), row(2, plus(10))], 2, [[true, false, false], [false, true, false]]],
    ['a recalled message never groups', [row(1, plus(0)), row(2, plus(10), { recalled_at: plus(20) })], null, [[true, false, false], [false, false, false]]],
    ['system messages never group', [row(1, plus(0), { type: 'system' }), row(2, plus(10), { type: 'system' })], null, [[true, false, false], [false, false, false]]],
    ['an unreadable time gets no separator and no group', [row(1, plus(0), { created_at: 'soon' }), row(2, plus(10))], null, [[false, false, false], [false, false, false]]],
    ['unknown senders never group', [row(1, plus(0), { sender_id: null }), row(2, plus(10), { sender_id: null })], null, [[true, false, false], [false, false, false]]],
  ])('%s', (_, rows, divider, expected) => {
    const placed = placeRows(rows, divider, at('2024-05-08T12:00:00'));
    expect(placed.map((p) => [p.timeLabel !== null, p.divider, p.grouped])).toEqual(expected);
  });
});

describe('the "+1" repeat', () => {
  it.each<[string, Partial<Message>, string | null]>([
    ['plain text, trimmed', { content: '  hi  ' }, 'hi'],
    ['blank text', { content: '   ' }, null],
    ['201 characters', { content: 'x'.repeat(201) }, null],
    ['200 characters', { content: 'y'.repeat(200) }, 'y'.repeat(200)],
    ['a picture', { type: 'image', content: 'https://a.example/p.png' }, null],
    ['a recalled text', { content: 'hi', recalled_at: '2024-05-08T09:00:00Z' }, null],
    ['a bot Markdown message', { content: 'hi', sender: { id: 2, is_bot: true }, metadata: { markdown: true } }, null],
    ['a bot text without markup', { content: 'hi', sender: { id: 2, is_bot: true } }, 'hi'],
  ])('repeat text of %s', (_, fields, expected) => {
    expect(repeatText(row(1, '2024-05-08T09:00:00', fields))).toBe(expected);
  });

  it('is offered on the last row when the last two say the same, and only attached', () => {
    const hi = (id: number) => row(id, '2024-05-08T09:00:00', { content: 'hi' });
    expect(repeatOffer([row(1, '2024-05-08T09:00:00'), hi(2), hi(3)], true)).toBe('hi');
    expect(repeatOffer([hi(2), hi(3), hi(-1)], true)).toBe('hi');
    expect(repeatOffer([hi(2), hi(3)], false)).toBeNull();
    expect(repeatOffer([hi(2), row(3, '2024-05-08T09:00:00', { content: 'ho' })], true)).toBeNull();
    expect(repeatOffer([hi(2)], true)).toBeNull();
  });
});

describe('new messages below', () => {
  it('counts newer messages that are neither notices nor own, skipping pending copies', () => {
    const list = [
      row(10, '2024-05-08T09:00:00'),
      row(11, '2024-05-08T09:00:00'),
      row(12, '2024-05-08T09:00:00', { sender_id: 1 }),
      row(13, '2024-05-08T09:00:00', { type: 'system' }),
      row(14, '2024-05-08T09:00:00', { recalled_at: '2024-05-08T09:01:00Z' }),
      row(15, '2024-05-08T09:00:00'),
      row(-1, '2024-05-08T09:00:00', { sender_id: 1 }),
    ];
    expect(countNewArrivals(list, 10, 1)).toBe(2);
    expect(countNewArrivals(list, 15, 1)).toBe(0);
    expect(countNewArrivals(list, 0, null)).toBe(4);
  });
});
