import { useEffect, useReducer, useSyncExternalStore } from 'react';
import { soundPlayer } from './pageSounds';
import { soundSettingsStore } from './soundSettingsStore';
import type { SoundSettings } from './soundSettings';

export function useSoundSettings(): SoundSettings {
  return useSyncExternalStore(soundSettingsStore.subscribe, soundSettingsStore.get);
}

/** Redraws when the player finds custom audio missing (or back), and looks up every custom slot once. */
export function useMissingCustomAudio(settings: SoundSettings): (id: string) => boolean {
  const [, redraw] = useReducer((n: number) => n + 1, 0);
  useEffect(() => soundPlayer.subscribeMissing(redraw), []);
  useEffect(() => {
    for (const { mode, custom } of Object.values(settings.slots)) {
      if (mode === 'custom' && custom) void soundPlayer.customUrl(custom.id);
    }
  }, [settings]);
  return (id) => soundPlayer.isMissing(id);
}
