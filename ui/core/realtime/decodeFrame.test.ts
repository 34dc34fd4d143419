import { describe, expect, it } from 'vitest';
import { decodeFrame, MAX_FRAME_LENGTH } from './decodeFrame';
import { canonicalEventType, eventMatches } from './eventTypes';

const at = new Date('2024-05-01T08:00:00.000Z');

describe('decodeFrame', () => {
  it.each([
    ['not JSON', '{"type":'],
    ['a JSON array', '[{"type":"message.created"}]'],
    ['a JSON string', '"message.created"'],
    ['null', 'null'],
    ['a number', '42'],
    ['an object without type', '{"data":{}}'],
    ['a numeric type', '{"type":7,"data":{}}'],
    ['the object form of pong', '{"type":"pong"}'],
    ['a binary frame', Buffer.from('{"type":"message.created"}')],
    ['an ArrayBuffer', new ArrayBuffer(8)],
    ['an oversized frame', `{"type":"x","data":"${'a'.repeat(MAX_FRAME_LENGTH)}"}`],
  ])('drops %s', (_name, frame) => {
    expect(decodeFrame(frame, at)).toBeNull();
  });

  it('recognises the bare pong', () => {
    expect(decodeFrame('pong', at)).toEqual({ kind: 'pong' });
  });

  it.each([
    ['message.created', 'message.created'],
    ['friend_request.accepted', 'friend.request.accepted'],
    ['friend_request.created', 'friend.request.created'],
    ['friend_request.rejected', 'friend.request.rejected'],
    ['jury.case.settled', 'unknown'],
    ['something.new', 'unknown'],
    ['toString', 'unknown'],
    ['__proto__', 'unknown'],
  ])('names %s as %s and keeps the type as sent', (rawType, type) => {
    const decoded = decodeFrame(JSON.stringify({ type: rawType, data: { x: 1 } }), at);
    expect(decoded).toEqual({ kind: 'event', event: { type, rawType, data: { x: 1 }, receivedAt: at.toISOString() } });
  });

  it('keeps data of any JSON kind, or none', () => {
    expect(decodeFrame('{"type":"connection.ready"}', at)).toMatchObject({ event: { data: undefined } });
    expect(decodeFrame('{"type":"a","data":[1,2]}', at)).toMatchObject({ event: { data: [1, 2] } });
  });
});

describe('event names', () => {
  const event = (rawType: string) => ({ type: canonicalEventType(rawType), rawType, data: null, receivedAt: '' });

  it('matches canonical names, types as sent and families', () => {
    expect(eventMatches(event('friend_request.accepted'), 'friend.request.accepted')).toBe(true);
    expect(eventMatches(event('friend_request.accepted'), 'friend_request.accepted')).toBe(true);
    expect(eventMatches(event('jury.points.changed'), 'jury.*')).toBe(true);
    expect(eventMatches(event('jurymen.changed'), 'jury.*')).toBe(false);
    expect(eventMatches(event('teamup.updated'), 'unknown')).toBe(true);
  });
});
