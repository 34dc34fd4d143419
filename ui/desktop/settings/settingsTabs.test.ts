import { describe, expect, it } from 'vitest';
import { resolveSettingsTab, settingsGroups } from './settingsTabs';

describe('settings tabs', () => {
  it.each<[unknown, string]>([
    [null, 'account'],
    ['support', 'about'],
    ['ccw', 'ccw'],
    ['penalties', 'penalties'],
    ['nonsense', 'account'],
    [3, 'account'],
  ])('request %j opens %s', (requested, expected) => {
    expect(resolveSettingsTab(requested)).toBe(expected);
  });

  it('names the about tab after the host', () => {
    const about = (shell: boolean) => settingsGroups(shell).at(-1)!.tabs[0].label;
    expect(about(true)).toBe('关于与更新');
    expect(about(false)).toBe('关于');
  });

  it('lists every tab once in group order', () => {
    expect(settingsGroups(true).flatMap((g) => g.tabs.map((t) => t.id))).toEqual([
      'account',
      'ccw',
      'appearance',
      'general',
      'reports',
      'penalties',
      'about',
    ]);
  });
});
