import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

class MemoryStorage {
  values = new Map<string, string>();
  getItem(key: string) {
    return this.values.get(key) ?? null;
  }
  setItem(key: string, value: string) {
    this.values.set(key, value);
  }
  removeItem(key: string) {
    this.values.delete(key);
  }
}

let storage: MemoryStorage;

beforeEach(() => {
  vi.resetModules();
  storage = new MemoryStorage();
  vi.stubGlobal('localStorage', storage);
});
afterEach(() => vi.unstubAllGlobals());

describe('pane widths', () => {
  it.each<[string, unknown, { list: number; side: number }]>([
    ['missing', undefined, { list: 268, side: 220 }],
    ['in range', { list: 300, side: 250 }, { list: 300, side: 250 }],
    ['too small and too large are clamped', { list: 100, side: 900 }, { list: 220, side: 400 }],
    ['too large list, too small side', { list: 9999, side: 12 }, { list: 440, side: 200 }],
    ['numbers as text are unreadable', { list: '300', side: '250' }, { list: 268, side: 220 }],
    ['not finite', { list: null, side: Number.NaN }, { list: 268, side: 220 }],
    ['an array', [300, 250], { list: 268, side: 220 }],
    ['a plain number', 300, { list: 268, side: 220 }],
    ['fractions are rounded', { list: 300.6, side: 210.2 }, { list: 301, side: 210 }],
  ])('%s', async (_, stored, expected) => {
    const { parsePaneWidths } = await import('./paneWidths');
    expect(parsePaneWidths(stored)).toEqual(expected);
  });

  it('loads clamped values, tolerates text that is not JSON, and stores only when asked', async () => {
    storage.setItem('wexachat-pane-widths', '{"list": 1000, "side": 230}');
    const widths = await import('./paneWidths');
    expect(widths.currentPaneWidths()).toEqual({ list: 440, side: 230 });

    widths.setPaneWidth('list', 330, false);
    expect(widths.currentPaneWidths().list).toBe(330);
    expect(JSON.parse(storage.getItem('wexachat-pane-widths')!)).toEqual({ list: 1000, side: 230 });

    widths.setPaneWidth('side', 1, true);
    expect(JSON.parse(storage.getItem('wexachat-pane-widths')!)).toEqual({ list: 330, side: 200 });

    vi.resetModules();
    storage.setItem('wexachat-pane-widths', '{list: 300');
    const fresh = await import('./paneWidths');
    expect(fresh.currentPaneWidths()).toEqual({ list: 268, side: 220 });
  });

  it('keeps working when storage refuses writes', async () => {
    storage.setItem = () => {
      throw new Error('quota');
    };
    const widths = await import('./paneWidths');
    widths.setPaneWidth('list', 250, true);
    expect(widths.currentPaneWidths().list).toBe(250);
  });
});
