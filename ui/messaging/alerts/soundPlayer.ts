// Plays the alert sounds: one reusable player per slot, custom audio from the device's database
// with the built-in sound as fallback, and a one-time clean-up of orphaned custom audio.
import { audioBlobOf, type SoundAssetStore } from './soundDatabase';
import { orphanSoundKeys } from './soundIds';
import { referencedSoundIds, type SoundSettings } from './soundSettings';
import { defaultSoundUrl, type SoundSlot } from './soundSlots';

/** The part of an audio element the player uses. */
export interface AlertAudio {
  volume: number;
  currentTime: number;
  readonly error: unknown;
  play(): Promise<void>;
  pause(): void;
}

export interface SoundPlayerDeps {
  /** Null where the page cannot play audio; `source` names what the address holds (asset or custom id). */
  createAudio: ((url: string, source: string) => AlertAudio) | null;
  /**
   * Reads a built-in sound file. Some web views cannot stream media from the app's own scheme
   * although they fetch it, so built-in sounds play from a local copy; null keeps the plain address.
   */
  loadAsset?: (url: string) => Promise<Blob | null>;
  assets: SoundAssetStore;
  settings: () => SoundSettings;
  soundsOn: () => boolean;
  createObjectUrl: (blob: Blob) => string;
  revokeObjectUrl: (url: string) => void;
  now: () => number;
}

type Outcome = 'played' | 'media-error';

/** A refusal caused by the media itself (undecodable, unsupported), as opposed to e.g. autoplay rules. */
function isMediaError(audio: AlertAudio, error: unknown): boolean {
  if (audio.error) return true;
  return typeof error === 'object' && error !== null && (error as { name?: unknown }).name === 'NotSupportedError';
}

export class AlertSoundPlayer {
  private readonly players = new Map<SoundSlot, { url: string; audio: AlertAudio }>();
  private readonly customUrls = new Map<string, string>();
  private readonly assetUrls = new Map<string, Promise<string>>();
  private readonly missing = new Set<string>();
  private readonly missingListeners = new Set<() => void>();
  private cleanupStarted = false;

  constructor(private readonly deps: SoundPlayerDeps) {}

  /** Plays the slot's sound when alert sounds are switched on. */
  playAlert(slot: SoundSlot): Promise<void> {
    return this.deps.soundsOn() ? this.play(slot) : Promise.resolve();
  }

  /** Plays the slot's sound whatever the switch says (settings screen). */
  previewSound(slot: SoundSlot): Promise<void> {
    return this.play(slot);
  }

  /** Stops and forgets the slot's player; called whenever the slot's settings change. */
  stopSlot(slot: SoundSlot): void {
    const entry = this.players.get(slot);
    this.players.delete(slot);
    try {
      entry?.audio.pause();
    } catch {
      // nothing to stop
    }
  }

  /** Releases the local address of a custom sound that was deleted or replaced. */
  forgetCustom(id: string): void {
    const url = this.customUrls.get(id);
    this.customUrls.delete(id);
    if (url) this.deps.revokeObjectUrl(url);
    this.setMissing(id, false);
  }

  /** True when the slot's custom audio was not found in the database the last time it was needed. */
  isMissing(id: string): boolean {
    return this.missing.has(id);
  }

  subscribeMissing(listener: () => void): () => void {
    this.missingListeners.add(listener);
    return () => this.missingListeners.delete(listener);
  }

  /** The local address of stored custom audio, loaded once and kept; null when it is not stored. */
  async customUrl(id: string): Promise<string | null> {
    const known = this.customUrls.get(id);
    if (known) return known;
    let blob: Blob | null = null;
    try {
      blob = audioBlobOf(await this.deps.assets.get(id));
    } catch {
      blob = null;
    }
    this.setMissing(id, blob === null);
    if (!blob) return null;
    const raced = this.customUrls.get(id);
    if (raced) return raced;
    const url = this.deps.createObjectUrl(blob);
    this.customUrls.set(id, url);
    return url;
  }

  /** The address to play a built-in sound from: a kept local copy when it could be read, else the file's own. */
  defaultUrl(slot: SoundSlot): Promise<string> {
    const address = defaultSoundUrl(slot);
    const { loadAsset } = this.deps;
    if (!loadAsset) return Promise.resolve(address);
    let pending = this.assetUrls.get(address);
    if (!pending) {
      pending = loadAsset(address).then(
        (blob) => (blob && blob.size > 0 ? this.deps.createObjectUrl(blob) : address),
        () => address,
      );
      this.assetUrls.set(address, pending);
      // A failed read is tried again next time.
      void pending.then((url) => {
        if (url === address) this.assetUrls.delete(address);
      });
    }
    return pending;
  }

  private setMissing(id: string, missing: boolean): void {
    if (missing === this.missing.has(id)) return;
    if (missing) this.missing.add(id);
    else this.missing.delete(id);
    for (const listener of [...this.missingListeners]) listener();
  }

  private async play(slot: SoundSlot): Promise<void> {
    if (!this.deps.createAudio) return;
    const settings = this.deps.settings();
    const slotSettings = settings.slots[slot];
    if (slotSettings.mode === 'off') return;
    this.startCleanup();
    try {
      if (slotSettings.mode === 'custom' && slotSettings.custom) {
        const { id } = slotSettings.custom;
        const url = await this.customUrl(id);
        if (url && (await this.playUrl(slot, url, id, settings.volume)) === 'played') return;
        this.stopSlot(slot);
      }
      await this.playUrl(slot, await this.defaultUrl(slot), defaultSoundUrl(slot), settings.volume);
    } catch {
      // alert sounds fail silently
    }
  }

  private async playUrl(slot: SoundSlot, url: string, source: string, volume: number): Promise<Outcome> {
    let entry = this.players.get(slot);
    if (!entry || entry.url !== url) {
      this.stopSlot(slot);
      entry = { url, audio: this.deps.createAudio!(url, source) };
      this.players.set(slot, entry);
    }
    const { audio } = entry;
    // A second alert of the same slot restarts the sound instead of overlapping it.
    audio.pause();
    audio.currentTime = 0;
    audio.volume = Math.min(1, Math.max(0, volume / 100));
    try {
      await audio.play();
      return 'played';
    } catch (error) {
      return isMediaError(audio, error) ? 'media-error' : 'played';
    }
  }

  private startCleanup(): void {
    if (this.cleanupStarted) return;
    this.cleanupStarted = true;
    void this.removeOrphans();
  }

  /** Deletes stored sounds that no slot uses any more (see `orphanSoundKeys`). */
  async removeOrphans(): Promise<void> {
    const { assets } = this.deps;
    try {
      if (!assets.available()) return;
      const keys = await assets.soundKeys();
      // The settings as they are now, so that a sound chosen meanwhile is not taken for an orphan.
      const orphans = orphanSoundKeys(keys, referencedSoundIds(this.deps.settings()), this.deps.now());
      for (const key of orphans) await assets.delete(key);
    } catch {
      // a later page load tries again
    }
  }
}
