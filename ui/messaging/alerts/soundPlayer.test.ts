import { describe, expect, it } from 'vitest';
import { AlertSoundPlayer } from './soundPlayer';
import { defaultSoundSettings, type SoundSettings } from './soundSettings';
import { defaultSoundUrl } from './soundSlots';
import { FakeAudio, MemoryAssetStore } from './testFakes';

const NOW = 1_700_000_000_000;
const customId = `snd:${(NOW - 3_600_000).toString(36)}-abcdef`;
const audioBlob = () => new Blob([new Uint8Array([1, 2, 3])], { type: 'audio/ogg' });

function setup(configure: (settings: SoundSettings) => void = () => undefined, options: { soundsOn?: boolean; audio?: boolean; refuse?: (url: string) => string | null } = {}) {
  const settings = defaultSoundSettings();
  configure(settings);
  const assets = new MemoryAssetStore();
  const audios: FakeAudio[] = [];
  const objectUrls: string[] = [];
  const player = new AlertSoundPlayer({
    createAudio:
      options.audio === false
        ? null
        : (url) => {
            const audio = new FakeAudio(url);
            audio.refuse = options.refuse?.(url) ?? null;
            audios.push(audio);
            return audio;
          },
    assets,
    settings: () => settings,
    soundsOn: () => options.soundsOn ?? true,
    createObjectUrl: () => {
      objectUrls.push(`blob:${objectUrls.length}`);
      return objectUrls[objectUrls.length - 1];
    },
    revokeObjectUrl: () => undefined,
    now: () => NOW,
  });
  const played = () => audios.flatMap((audio) => Array<string>(audio.plays).fill(audio.url));
  return { player, assets, audios, played, settings, objectUrls };
}

const useCustom = (settings: SoundSettings) => {
  settings.slots.message = { mode: 'custom', custom: { id: customId, name: 'ding', duration: 1, bytes: 3 } };
};

describe('choosing the sound to play', () => {
  it('plays each slot’s built-in sound at the set volume', async () => {
    const { player, audios, played } = setup((s) => (s.volume = 40));
    await player.playAlert('join');
    await player.playAlert('start');
    expect(played()).toEqual([defaultSoundUrl('join'), defaultSoundUrl('start')]);
    expect(audios[0].volume).toBeCloseTo(0.4);
    expect(defaultSoundUrl('mention')).toBe(`/sounds/${encodeURIComponent('@提示')}.mp3`);
  });

  it('plays stored custom audio through one local address that is kept', async () => {
    const { player, assets, played, objectUrls } = setup(useCustom);
    assets.entries.set(customId, audioBlob());
    await player.playAlert('message');
    await player.playAlert('message');
    expect(played()).toEqual(['blob:0', 'blob:0']);
    expect(objectUrls).toHaveLength(1);
  });

  it.each([
    ['missing', undefined],
    ['a string', 'not audio'],
    ['an empty blob', new Blob([])],
    ['an object without audio', { blob: 'x' }],
    ['null', null],
  ])('falls back to the built-in sound when the stored entry is %s, and reports it missing', async (_name, stored) => {
    const { player, assets, played } = setup(useCustom);
    if (stored !== undefined) assets.entries.set(customId, stored);
    await player.playAlert('message');
    expect(played()).toEqual([defaultSoundUrl('message')]);
    expect(player.isMissing(customId)).toBe(true);
  });

  it('accepts audio stored as raw bytes or wrapped in a record', async () => {
    for (const stored of [new Uint8Array([1, 2]).buffer, { blob: audioBlob() }]) {
      const { player, assets, played } = setup(useCustom);
      assets.entries.set(customId, stored);
      await player.playAlert('message');
      expect(played()).toEqual(['blob:0']);
    }
  });

  it('falls back when the custom audio cannot be decoded, but not when playback is merely not allowed yet', async () => {
    const refusing = (name: string) => (url: string) => (url.startsWith('blob:') ? name : null);
    const broken = setup(useCustom, { refuse: refusing('NotSupportedError') });
    broken.assets.entries.set(customId, audioBlob());
    await broken.player.playAlert('message');
    expect(broken.played()).toEqual(['blob:0', defaultSoundUrl('message')]);

    const notAllowed = setup(useCustom, { refuse: refusing('NotAllowedError') });
    notAllowed.assets.entries.set(customId, audioBlob());
    await notAllowed.player.playAlert('message');
    expect(notAllowed.played()).toEqual(['blob:0']);
  });

  it('restarts the same player for a quick second alert instead of overlapping', async () => {
    const { player, audios } = setup();
    await player.playAlert('message');
    audios[0].currentTime = 0.3;
    await player.playAlert('message');
    expect(audios).toHaveLength(1);
    expect(audios[0]).toMatchObject({ plays: 2, currentTime: 0 });
    expect(audios[0].pauses).toBeGreaterThanOrEqual(2);
  });

  it.each([
    ['sounds switched off: alert silent, preview plays', { soundsOn: false }, () => undefined, 0, 1],
    ['slot off: neither alert nor preview', {}, (s: SoundSettings) => (s.slots.message.mode = 'off'), 0, 0],
    ['no audio playback at all', { audio: false }, () => undefined, 0, 0],
  ] as const)('%s', async (_name, options, configure, alerts, previews) => {
    const first = setup(configure, options);
    await first.player.playAlert('message');
    expect(first.played()).toHaveLength(alerts);
    const second = setup(configure, options);
    await second.player.previewSound('message');
    expect(second.played()).toHaveLength(previews);
  });

  it('stopping a slot pauses its player and makes a new one next time', async () => {
    const { player, audios } = setup();
    await player.playAlert('leave');
    player.stopSlot('leave');
    await player.playAlert('leave');
    expect(audios).toHaveLength(2);
    expect(audios[0].pauses).toBeGreaterThanOrEqual(2);
  });
});

describe('built-in sounds from a local copy', () => {
  function withLoader(loadAsset: (url: string) => Promise<Blob | null>) {
    const audios: FakeAudio[] = [];
    const sources: string[] = [];
    let made = 0;
    const player = new AlertSoundPlayer({
      createAudio: (url, source) => {
        sources.push(source);
        const audio = new FakeAudio(url);
        audios.push(audio);
        return audio;
      },
      loadAsset,
      assets: new MemoryAssetStore(),
      settings: defaultSoundSettings,
      soundsOn: () => true,
      createObjectUrl: () => `blob:asset-${made++}`,
      revokeObjectUrl: () => undefined,
      now: () => NOW,
    });
    return { player, audios, sources };
  }

  it('reads each file once and plays the kept copy', async () => {
    const loads: string[] = [];
    const { player, audios, sources } = withLoader(async (url) => {
      loads.push(url);
      return audioBlob();
    });
    await Promise.all([player.playAlert('message'), player.playAlert('message')]);
    await player.playAlert('message');
    expect(loads).toEqual([defaultSoundUrl('message')]);
    expect(audios.map((a) => [a.url, a.plays])).toEqual([['blob:asset-0', 3]]);
    expect(sources).toEqual([defaultSoundUrl('message')]);
  });

  it('plays the file’s own address when it cannot be read, and tries again next time', async () => {
    let fail = true;
    const { player, audios } = withLoader(async () => {
      if (fail) throw new Error('offline');
      return audioBlob();
    });
    await player.playAlert('join');
    fail = false;
    await player.playAlert('join');
    expect(audios.map((a) => a.url)).toEqual([defaultSoundUrl('join'), 'blob:asset-0']);
  });
});

describe('orphan clean-up', () => {
  it('runs once, on the first sound, and keeps referenced and recent audio', async () => {
    const { player, assets } = setup(useCustom);
    const orphan = `snd:${(NOW - 120_000).toString(36)}-zzzzzz`;
    const recent = `snd:${(NOW - 1_000).toString(36)}-yyyyyy`;
    for (const key of [customId, orphan, recent, 'theme:wall']) assets.entries.set(key, audioBlob());
    await player.previewSound('join');
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect([...assets.entries.keys()]).toEqual([customId, recent, 'theme:wall']);

    const later = `snd:${(NOW - 120_000).toString(36)}-xxxxxx`;
    assets.entries.set(later, audioBlob());
    await player.previewSound('join');
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(assets.entries.has(later)).toBe(true);
  });
});
