import { describe, expect, it } from 'vitest';
import { planTrim, type LoadDirection } from './windowTrim';
import { ids, messages, range } from './testMessages';

interface Case {
  name: string;
  shown: number;
  pending?: number;
  hidden?: number[];
  stuck: boolean;
  anchor: number | null;
  direction: LoadDirection;
  expected: null | { first: number; last: number; anchor: number | null; droppedOlder: boolean; extra?: number[] };
}

const cases: Case[] = [
  { name: 'following the bottom with 201 rows keeps the newest 150', shown: 201, stuck: true, anchor: null, direction: null, expected: { first: 52, last: 201, anchor: null, droppedOlder: true } },
  { name: 'following the bottom with 200 rows keeps everything', shown: 200, stuck: true, anchor: null, direction: null, expected: null },
  { name: 'pending copies count as displayed rows', shown: 199, pending: 2, stuck: true, anchor: null, direction: null, expected: { first: 50, last: 199, anchor: null, droppedOlder: true } },
  { name: 'paging back while stuck is not cut to one page', shown: 250, stuck: true, anchor: null, direction: 'older', expected: null },
  { name: 'paging back past 400 keeps the oldest 400 and detaches', shown: 450, stuck: false, anchor: null, direction: 'older', expected: { first: 1, last: 400, anchor: 400, droppedOlder: false } },
  { name: 'loading newer past 400 keeps the newest 300 of a detached list with its hidden live messages', shown: 420, hidden: [900], stuck: false, anchor: 420, direction: 'newer', expected: { first: 121, last: 420, anchor: 420, droppedOlder: true, extra: [900] } },
  { name: 'stuck with more than 400 after paging back keeps the newest 300', shown: 401, stuck: true, anchor: null, direction: 'older', expected: { first: 102, last: 401, anchor: null, droppedOlder: true } },
  { name: 'more than 400 without a direction while reading in the middle keeps everything', shown: 450, stuck: false, anchor: null, direction: null, expected: null },
  { name: 'at most 400 rows while paging keeps everything', shown: 400, stuck: false, anchor: null, direction: 'older', expected: null },
];

describe('window trimming', () => {
  it.each(cases)('$name', ({ shown, pending = 0, hidden = [], stuck, anchor, direction, expected }) => {
    const list = messages(range(1, shown));
    const plan = planTrim({ displayedCount: shown + pending, shown: list, hidden: messages(hidden), stuck, anchor, direction });
    if (expected === null) {
      expect(plan).toBeNull();
      return;
    }
    expect(plan).not.toBeNull();
    const keptIds = ids(plan!.keep);
    const extra = expected.extra ?? [];
    expect(keptIds.slice(0, keptIds.length - extra.length)).toEqual(range(expected.first, expected.last));
    expect(keptIds.slice(keptIds.length - extra.length)).toEqual(extra);
    expect(plan!.anchor).toBe(expected.anchor);
    expect(plan!.droppedOlder).toBe(expected.droppedOlder);
  });
});
