// The page's sound player and the editor of the sound settings.
import { useAppStore } from '../../core/state/store';
import { readAudioDuration } from './audioDuration';
import { SoundEditor } from './customSounds';
import { soundAssetStore } from './soundDatabase';
import { AlertSoundPlayer } from './soundPlayer';
import { soundSettingsStore } from './soundSettingsStore';

export const soundPlayer = new AlertSoundPlayer({
  createAudio:
    typeof Audio === 'undefined'
      ? null
      : (url, source) => {
          const audio = new Audio(url);
          audio.dataset.sound = source;
          return audio;
        },
  loadAsset: async (url) => {
    const answer = await fetch(url);
    return answer.ok ? answer.blob() : null;
  },
  assets: soundAssetStore,
  settings: soundSettingsStore.get,
  soundsOn: () => useAppStore.getState().soundNotificationMode === 'on',
  createObjectUrl: (blob) => URL.createObjectURL(blob),
  revokeObjectUrl: (url) => URL.revokeObjectURL(url),
  now: () => Date.now(),
});

export const soundEditor = new SoundEditor({
  settings: soundSettingsStore,
  assets: soundAssetStore,
  player: soundPlayer,
  readDuration: readAudioDuration,
});
