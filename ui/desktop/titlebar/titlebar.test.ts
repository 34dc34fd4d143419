// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';
import { badgeText } from '../common/badgeText';
import { startsWindowDrag } from './dragRule';
import { onlinePopoverPosition, ownCardPlacement, type Rect } from './placement';

function rect(left: number, top: number, width: number, height: number): Rect {
  return { left, top, width, height, right: left + width, bottom: top + height };
}

describe('badgeText', () => {
  it.each<[unknown, string | null]>([
    [0, null],
    [-2, null],
    [1, '1'],
    [99, '99'],
    [100, '99+'],
    [120, '99+'],
    [Number.NaN, null],
    ['5', null],
  ])('%j → %j', (count, expected) => {
    expect(badgeText(count)).toBe(expected);
  });
});

describe('startsWindowDrag', () => {
  document.body.innerHTML = `
    <header id="bar">
      <span id="plain">bio</span>
      <button id="btn"><svg><path id="icon"/></svg></button>
      <div data-window-action><span id="inside">x</span></div>
    </header>`;
  const bar = document.getElementById('bar')!;
  const press = (id: string, button = 0) => startsWindowDrag({ button, target: document.getElementById(id) }, bar);

  it.each<[string, number, boolean]>([
    ['bar', 0, true],
    ['plain', 0, true],
    ['plain', 2, false],
    ['plain', 1, false],
    ['btn', 0, false],
    ['icon', 0, false],
    ['inside', 0, false],
  ])('press on #%s with button %i drags: %s', (id, button, expected) => {
    expect(press(id, button)).toBe(expected);
  });
});

describe('onlinePopoverPosition', () => {
  it('centres under the counter', () => {
    expect(onlinePopoverPosition(rect(400, 8, 60, 24), { width: 1200, height: 800 })).toEqual({ left: 286, top: 40, width: 288 });
  });
  it('stays 12 px inside the window edges', () => {
    expect(onlinePopoverPosition(rect(10, 8, 40, 24), { width: 1200, height: 800 }).left).toBe(12);
    expect(onlinePopoverPosition(rect(1150, 8, 40, 24), { width: 1200, height: 800 }).left).toBe(1200 - 12 - 288);
  });
  it('moves up when a 360-high card would not fit', () => {
    expect(onlinePopoverPosition(rect(400, 8, 60, 24), { width: 1200, height: 380 }).top).toBe(12);
  });
});

describe('ownCardPlacement', () => {
  const content = rect(0, 0, 1000, 700);
  it('is left-aligned with the button and 6 px below it', () => {
    expect(ownCardPlacement({ anchor: rect(90, 6, 120, 28), content, card: { width: 340, height: 500 } })).toEqual({
      left: 90,
      top: 40,
      maxWidth: 976,
      maxHeight: 648,
    });
  });
  it('keeps 12 px from the right edge and caps the width', () => {
    const placed = ownCardPlacement({ anchor: rect(900, 6, 80, 28), content: rect(0, 0, 300, 700), card: { width: 340, height: 500 } });
    expect(placed).toMatchObject({ left: 12, maxWidth: 276 });
  });
  it('never places the top lower than 172 px above the bottom, leaving 160 px', () => {
    const placed = ownCardPlacement({ anchor: rect(20, 150, 80, 28), content: rect(0, 0, 600, 300), card: { width: 340, height: 500 } });
    expect(placed.top).toBe(128);
    expect(placed.maxHeight).toBe(160);
  });
  it('keeps at least 160 px of height in a very short window', () => {
    const placed = ownCardPlacement({ anchor: rect(20, 6, 80, 28), content: rect(0, 0, 600, 150), card: { width: 340, height: 500 } });
    expect(placed.top).toBe(12);
    expect(placed.maxHeight).toBe(160);
  });
  it('corrects positions for content drawn scaled', () => {
    const placed = ownCardPlacement({ anchor: rect(200, 20, 100, 40), content: rect(0, 0, 1000, 800), card: { width: 300, height: 300 }, scale: 2 });
    expect(placed).toEqual({ left: 100, top: 36, maxWidth: 476, maxHeight: 352 });
  });
});
