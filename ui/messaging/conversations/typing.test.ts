import { describe, expect, it } from 'vitest';
import type { RealtimeEvent } from '../../core/realtime/eventTypes';
import { TypingTracker, typingPreview } from './typing';
import { followTyping } from './typingEvents';

class FakeClock {
  time = 0;
  timers: Array<{ at: number; callback: () => void; id: number }> = [];
  private next = 1;
  now = () => this.time;
  setTimeout = (callback: () => void, ms: number) => {
    const id = this.next++;
    this.timers.push({ at: this.time + ms, callback, id });
    return id;
  };
  clearTimeout = (id: unknown) => {
    this.timers = this.timers.filter((t) => t.id !== id);
  };
  advance(ms: number) {
    this.time += ms;
    for (;;) {
      const due = this.timers.filter((t) => t.at <= this.time).sort((a, b) => a.at - b.at)[0];
      if (!due) return;
      this.clearTimeout(due.id);
      due.callback();
    }
  }
}

function setup() {
  const clock = new FakeClock();
  const tracker = new TypingTracker(clock);
  let listener: (event: RealtimeEvent) => void = () => undefined;
  followTyping(tracker, (l) => ((listener = l), () => undefined), () => 1);
  const emit = (rawType: string, data: unknown) =>
    listener({ type: rawType === 'message.created' ? 'message.created' : 'unknown', rawType, data, receivedAt: '' });
  const names = (conversationId: number) => tracker.typingIn(conversationId).map((u) => u.name);
  return { clock, tracker, emit, names };
}

describe('typing in the list', () => {
  it('shows another user for 5 s after their last notice, and ends at their message', () => {
    const { clock, emit, names } = setup();
    emit('conversation.typing', { conversation_id: 5, user_id: 2, name: '小博' });
    emit('conversation.typing', { conversation_id: 5, user_id: 3, name: ' ' });
    expect(names(5)).toEqual(['小博', '用户 3']);
    clock.advance(3000);
    emit('conversation.typing', { conversation_id: 5, user_id: 2, name: '小博' });
    clock.advance(2500);
    expect(names(5)).toEqual(['小博']);
    emit('message.created', { conversation_id: 5, id: 9, sender_id: 2 });
    expect(names(5)).toEqual([]);
  });

  it('ignores own notices and malformed ones', () => {
    const { emit, names } = setup();
    emit('conversation.typing', { conversation_id: 5, user_id: 1, name: '我' });
    emit('conversation.typing', { conversation_id: '5', user_id: 2 });
    emit('conversation.typing', null);
    emit('conversation.typing', { conversation_id: 5 });
    expect(names(5)).toEqual([]);
  });

  it.each<[string, string | undefined, string[], string | null]>([
    ['nobody', 'group', [], null],
    ['direct', 'direct', ['小博'], '对方正在输入…'],
    ['group, one', 'group', ['小博'], '小博 正在输入…'],
    ['group, three', 'group', ['甲', '乙', '丙'], '甲、乙、丙 正在输入…'],
    ['group, four', 'group', ['甲', '乙', '丙', '丁'], '甲、乙 等 4 人正在输入…'],
  ])('preview: %s', (_, type, names, expected) => {
    expect(typingPreview(type, names.map((name, i) => ({ userId: i + 2, name, until: 0 })))).toBe(expected);
  });
});
