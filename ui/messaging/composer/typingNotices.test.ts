import { describe, expect, it } from 'vitest';
import { TypingNotices } from './typingNotices';

function setup(open = true) {
  let now = 0;
  const frames: unknown[] = [];
  const notices = new TypingNotices((frame) => {
    if (open) frames.push(frame);
    return open;
  }, () => now);
  return { notices, frames, at: (ms: number) => (now = ms) };
}
const ok = { shareTyping: true, muted: false };

describe('typing notices', () => {
  it('typing continuously sends one notice every 3 seconds per conversation', () => {
    const t = setup();
    for (let ms = 0; ms <= 7000; ms += 250) {
      t.at(ms);
      t.notices.textChanged(1, 'abc', ok);
    }
    t.notices.textChanged(2, 'x', ok);
    expect(t.frames).toEqual([
      { type: 'typing', conversation_id: 1 },
      { type: 'typing', conversation_id: 1 },
      { type: 'typing', conversation_id: 1 },
      { type: 'typing', conversation_id: 2 },
    ]);
  });

  it.each([
    ['blank editor', '  \n', ok],
    ['sharing turned off', 'a', { shareTyping: false, muted: false }],
    ['muted', 'a', { shareTyping: true, muted: true }],
  ])('sends nothing for a %s', (_name, text, conditions) => {
    const t = setup();
    expect(t.notices.textChanged(1, text, conditions)).toBe(false);
    expect(t.frames).toEqual([]);
  });

  it('after a send the interval shrinks to 2 seconds; a closed connection does not use up the interval', () => {
    const t = setup();
    t.notices.textChanged(1, 'a', ok);
    t.notices.messageSent(1);
    t.at(1999);
    expect(t.notices.textChanged(1, 'b', ok)).toBe(false);
    t.at(2000);
    expect(t.notices.textChanged(1, 'b', ok)).toBe(true);
    const closed = setup(false);
    expect(closed.notices.textChanged(1, 'a', ok)).toBe(false);
  });
});
