// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installActivityMarker } from './activityMarker';
import { fontMultiplier, writeRootMarkers } from './rootMarkers';

function setup(initialFocus = true) {
  const root = document.createElement('div');
  const docTarget = new EventTarget();
  const winTarget = new EventTarget();
  const state = { hidden: false, focus: initialFocus };
  let shellListener: ((focused: boolean) => void) | null = null;
  const dispose = installActivityMarker({
    root,
    doc: {
      get hidden() {
        return state.hidden;
      },
      hasFocus: () => state.focus,
      addEventListener: docTarget.addEventListener.bind(docTarget),
      removeEventListener: docTarget.removeEventListener.bind(docTarget),
    },
    win: {
      addEventListener: winTarget.addEventListener.bind(winTarget),
      removeEventListener: winTarget.removeEventListener.bind(winTarget),
    },
    onShellFocusChanged: (callback) => {
      shellListener = callback;
      return () => (shellListener = null);
    },
  });
  return {
    root,
    state,
    dispose,
    paused: () => root.getAttribute('data-wc-motion') === 'paused',
    fire: (target: 'win' | 'doc', type: string) => (target === 'win' ? winTarget : docTarget).dispatchEvent(new Event(type)),
    shell: (focused: boolean) => shellListener?.(focused),
  };
}

describe('activity marker', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('pauses 400 ms after a blur that leaves the document without focus', () => {
    const t = setup();
    expect(t.paused()).toBe(false);
    t.state.focus = false;
    t.fire('win', 'blur');
    vi.advanceTimersByTime(399);
    expect(t.paused()).toBe(false);
    vi.advanceTimersByTime(1);
    expect(t.paused()).toBe(true);
    t.fire('win', 'focus');
    expect(t.paused()).toBe(false);
  });

  it('stays active after a blur when the document keeps focus', () => {
    const t = setup();
    t.fire('win', 'blur');
    vi.advanceTimersByTime(400);
    expect(t.paused()).toBe(false);
  });

  it('a focus within 400 ms cancels the pending pause', () => {
    const t = setup();
    t.state.focus = false;
    t.fire('win', 'blur');
    vi.advanceTimersByTime(200);
    t.fire('win', 'focus');
    vi.advanceTimersByTime(1_000);
    expect(t.paused()).toBe(false);
  });

  it('the shell losing focus pauses after 400 ms whatever the document says', () => {
    const t = setup();
    t.shell(false);
    vi.advanceTimersByTime(399);
    expect(t.paused()).toBe(false);
    vi.advanceTimersByTime(1);
    expect(t.paused()).toBe(true);
    t.shell(true);
    expect(t.paused()).toBe(false);
  });

  it('a hidden page pauses at once and resumes at once', () => {
    const t = setup();
    t.state.hidden = true;
    t.fire('doc', 'visibilitychange');
    expect(t.paused()).toBe(true);
    t.state.hidden = false;
    t.fire('doc', 'visibilitychange');
    expect(t.paused()).toBe(false);
  });

  it('removing it clears the marker and the pending timer', () => {
    const t = setup(false);
    expect(t.paused()).toBe(true);
    t.fire('win', 'focus');
    t.shell(false);
    t.dispose();
    vi.advanceTimersByTime(1_000);
    expect(t.root.hasAttribute('data-wc-motion')).toBe(false);
  });
});

describe('root markers', () => {
  it.each<[unknown, number]>([
    [0, 0.88],
    [1, 1],
    [2, 1.08],
    [3, 1.16],
    [4, 1.26],
    [5, 1],
    [2.5, 1],
    [-1, 1],
    ['2', 1],
  ])('step %j multiplies by %s', (step, expected) => {
    expect(fontMultiplier(step)).toBe(expected);
  });

  it('writes the markers onto the root element', () => {
    const root = document.createElement('div');
    writeRootMarkers(root, 3);
    expect(root.dataset.desktopApp).toBe('true');
    expect(root.dataset.fontScale).toBe('3');
    expect(root.style.getPropertyValue('--wc-font-multiplier')).toBe('1.16');
    expect(root.style.getPropertyValue('--wc-ui-font-scale')).toBe('3');
  });
});
