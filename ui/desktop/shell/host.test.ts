// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { DESKTOP_MODE_MARKER, isDesktopShell, isMacHost, isMacUserAgent, markDesktopMode } from './host';

const MAC_SAFARI = 'Mozilla/5.0 (Macintosh; Intel Mac OS X 14_5) AppleWebKit/605.1.15 (KHTML, like Gecko)';
const LINUX_WEBKIT = 'Mozilla/5.0 (X11; Ubuntu; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko)';
const WINDOWS = 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0';
const IPHONE = 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) AppleWebKit/605.1.15';

describe('isMacUserAgent', () => {
  it.each([
    [MAC_SAFARI, 0, true],
    [MAC_SAFARI, 1, true],
    [MAC_SAFARI, undefined, true],
    [MAC_SAFARI, '5', true], // not a number: no touch evidence
    [MAC_SAFARI, 5, false], // an iPad that asks for the desktop site
    ['something MACINTOSH something', 0, true],
    ['mac os x', 0, true],
    [IPHONE, 5, false],
    [IPHONE, 0, true], // "Mac OS X" in the text is enough when there is no touch screen
    [LINUX_WEBKIT, 0, false],
    [WINDOWS, 0, false],
    ['', 0, false],
    [undefined, 0, false],
  ])('%s with %s touch points → %s', (userAgent, touchPoints, expected) => {
    expect(isMacUserAgent(userAgent, touchPoints)).toBe(expected);
  });

  it('reads the navigator', () => {
    vi.stubGlobal('navigator', { userAgent: MAC_SAFARI, maxTouchPoints: 0 });
    expect(isMacHost()).toBe(true);
    vi.stubGlobal('navigator', { userAgent: LINUX_WEBKIT, maxTouchPoints: 0 });
    expect(isMacHost()).toBe(false);
  });
});

describe('isDesktopShell', () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    delete window.__WexaChatAppMode;
    delete window.__WEXACHAT__;
  });

  it.each([
    ['no marker and no bridge', undefined, false, false],
    ['the desktop marker', DESKTOP_MODE_MARKER, false, true],
    ['the mobile host marker', 'native-mobile', false, false],
    ['a marker differing in case', DESKTOP_MODE_MARKER.toUpperCase(), false, false],
    ['the bridge alone (before the bundle marks itself)', undefined, true, true],
    ['another marker with the bridge', 'native-mobile', true, true],
  ])('%s → %s', (_label, marker, bridge, expected) => {
    if (marker !== undefined) window.__WexaChatAppMode = marker;
    if (bridge) window.__WEXACHAT__ = {} as Window['__WEXACHAT__'];
    expect(isDesktopShell()).toBe(expected);
  });

  it('markDesktopMode stores the marker', () => {
    expect(isDesktopShell()).toBe(false);
    markDesktopMode();
    expect(window.__WexaChatAppMode).toBe(DESKTOP_MODE_MARKER);
    expect(isDesktopShell()).toBe(true);
  });
});
