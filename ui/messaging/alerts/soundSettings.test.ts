import { describe, expect, it } from 'vitest';
import { isSoundId, newSoundId, orphanSoundKeys, soundIdTime } from './soundIds';
import { cleanSoundName, defaultSoundSettings, normalizeSoundSettings, type SlotSettings } from './soundSettings';

const custom = { id: 'snd:lq2x3k-a1b2c3', name: 'ding.mp3', duration: 1.5, bytes: 2048 };

describe('stored sound settings', () => {
  it.each([
    ['nothing stored', undefined],
    ['not an object', 'loud'],
    ['an array', [1, 2]],
    ['slots of the wrong type', { volume: 72, slots: 'all' }],
  ])('%s gives the defaults', (_name, stored) => {
    expect(normalizeSoundSettings(stored)).toEqual(defaultSoundSettings());
  });

  it.each([
    [40.6, 41],
    [-5, 0],
    [250, 100],
    ['80', 72],
    [Number.NaN, 72],
    [Infinity, 72],
    [null, 72],
  ])('volume %s becomes %s', (volume, expected) => {
    expect(normalizeSoundSettings({ volume }).volume).toBe(expected);
  });

  it.each<[string, unknown, SlotSettings]>([
    ['custom with a valid sound', { mode: 'custom', custom }, { mode: 'custom', custom }],
    ['custom without a sound falls back to default', { mode: 'custom', custom: null }, { mode: 'default', custom: null }],
    ['custom with an invalid id', { mode: 'custom', custom: { ...custom, id: 'snd:../../x' } }, { mode: 'default', custom: null }],
    ['custom with a foreign key', { mode: 'custom', custom: { ...custom, id: 'theme:wallpaper' } }, { mode: 'default', custom: null }],
    ['off keeps its custom sound', { mode: 'off', custom }, { mode: 'off', custom }],
    ['off without one', { mode: 'off' }, { mode: 'off', custom: null }],
    ['an unknown mode', { mode: 'loud', custom }, { mode: 'default', custom }],
    ['not an object', 42, { mode: 'default', custom: null }],
    ['bad numbers of the custom sound', { mode: 'custom', custom: { ...custom, duration: -1, bytes: 'big' } }, { mode: 'custom', custom: { ...custom, duration: 0, bytes: 0 } }],
    ['a hostile name', { mode: 'custom', custom: { ...custom, name: '\u200B\u0007  ' } }, { mode: 'custom', custom: { ...custom, name: '自定义声音' } }],
  ])('slot: %s', (_name, stored, expected) => {
    expect(normalizeSoundSettings({ slots: { mention: stored } }).slots.mention).toEqual(expected);
  });

  it('reads only the five slots, as own members', () => {
    const stored = JSON.parse('{"slots":{"__proto__":{"mode":"off"},"other":{"mode":"off"}}}');
    const settings = normalizeSoundSettings(stored);
    expect(Object.keys(settings.slots)).toEqual(['message', 'mention', 'join', 'leave', 'start']);
    expect(settings.slots.message.mode).toBe('default');
  });

  it.each([
    ['叮咚.mp3', '叮咚.mp3'],
    ['  a\u2028b\u200Dc\nd.ogg  ', 'abcd.ogg'],
    ['x'.repeat(100), 'x'.repeat(80)],
    ['😀'.repeat(81), '😀'.repeat(80)],
    ['', '自定义声音'],
    [null, '自定义声音'],
  ])('name %j is shown as %j', (name, expected) => {
    expect(cleanSoundName(name)).toBe(expected);
  });
});

describe('custom sound keys', () => {
  it('makes valid keys from the time and six random characters', () => {
    const id = newSoundId(1_700_000_000_000, () => 0.5);
    expect(id).toBe(`snd:${(1_700_000_000_000).toString(36)}-iiiiii`);
    expect(isSoundId(id)).toBe(true);
    expect(soundIdTime(id)).toBe(1_700_000_000_000);
    expect(isSoundId(newSoundId(Date.now(), () => 0.9999999))).toBe(true);
  });

  it.each(['snd:abc', 'snd:ABCDEF-123456', 'snd:' + 'a'.repeat(41), 'sound:abcdef', 'snd:abc/def', 42])('%j is not a key', (value) => {
    expect(isSoundId(value)).toBe(false);
  });

  it('finds orphans: unreferenced and older than a minute, or with an unreadable time', () => {
    const now = 1_700_000_000_000;
    const old = `snd:${(now - 61_000).toString(36)}-aaaaaa`;
    const fresh = `snd:${(now - 30_000).toString(36)}-bbbbbb`;
    const used = `snd:${(now - 600_000).toString(36)}-cccccc`;
    const unreadable = 'snd:!!-dddddd';
    const keys = [old, fresh, used, unreadable, 'wallpaper:1'];
    expect(orphanSoundKeys(keys, new Set([used]), now)).toEqual([old, unreadable]);
  });
});
