// The page's sound settings, loaded once from local storage and observed by the settings screen.
import { loadSoundSettings, saveSoundSettings, type SoundSettings } from './soundSettings';

type Listener = () => void;

export class SoundSettingsStore {
  private settings: SoundSettings | null = null;
  private readonly listeners = new Set<Listener>();

  constructor(
    private readonly load: () => SoundSettings = loadSoundSettings,
    private readonly save: (settings: SoundSettings) => boolean = saveSoundSettings,
  ) {}

  get = (): SoundSettings => {
    if (!this.settings) this.settings = this.load();
    return this.settings;
  };

  /** True once the stored settings have been read. */
  get loaded(): boolean {
    return this.settings !== null;
  }

  /** Replaces the settings and writes them; false when they could not be stored on the device. */
  set(next: SoundSettings): boolean {
    this.settings = next;
    for (const listener of [...this.listeners]) listener();
    return this.save(next);
  }

  subscribe = (listener: Listener): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };
}

export const soundSettingsStore = new SoundSettingsStore();
