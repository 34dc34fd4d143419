// Changing a slot: choosing default / off / custom, uploading a custom sound, and the volume.
import { UndecodableAudioError } from './audioDuration';
import type { SoundAssetStore } from './soundDatabase';
import { SOUND_TEXTS, checkSoundDuration, checkSoundFile } from './soundFileChecks';
import { newSoundId } from './soundIds';
import { cleanSoundName, normalizeVolume, type CustomSound, type SlotMode, type SoundSettings } from './soundSettings';
import type { SoundSlot } from './soundSlots';

export interface SoundEditorDeps {
  settings: { get(): SoundSettings; set(next: SoundSettings): boolean };
  assets: SoundAssetStore;
  player: { stopSlot(slot: SoundSlot): void; forgetCustom(id: string): void };
  readDuration: (file: Blob) => Promise<number>;
  newId?: () => string;
}

/** The outcome shown under the slot's row: null when all went well. */
export type EditResult = { error: string | null };

function withSlot(settings: SoundSettings, slot: SoundSlot, mode: SlotMode, custom: CustomSound | null): SoundSettings {
  return { ...settings, slots: { ...settings.slots, [slot]: { mode, custom } } };
}

export class SoundEditor {
  constructor(private readonly deps: SoundEditorDeps) {}

  private async deleteAudio(id: string): Promise<void> {
    this.deps.player.forgetCustom(id);
    try {
      await this.deps.assets.delete(id);
    } catch {
      // left for the orphan clean-up of a later load
    }
  }

  /** "默认" deletes the slot's custom audio, "关闭" keeps it, "自定义" reuses it. */
  async setMode(slot: SoundSlot, mode: SlotMode): Promise<EditResult> {
    const { settings, player } = this.deps;
    const previous = settings.get();
    const current = previous.slots[slot];
    if (mode === 'custom' && !current.custom) return { error: null };
    player.stopSlot(slot);
    const next = withSlot(previous, slot, mode, mode === 'default' ? null : current.custom);
    if (!settings.set(next)) {
      settings.set(previous);
      return { error: SOUND_TEXTS.switchNotSaved };
    }
    if (mode === 'default' && current.custom) await this.deleteAudio(current.custom.id);
    return { error: null };
  }

  /** Checks, measures and stores the file, then makes it the slot's sound. */
  async upload(slot: SoundSlot, file: File): Promise<EditResult> {
    try {
      return await this.uploadChecked(slot, file);
    } catch {
      // Every expected refusal has its own text; anything else gets the general one.
      return { error: SOUND_TEXTS.uploadFailed };
    }
  }

  private async uploadChecked(slot: SoundSlot, file: File): Promise<EditResult> {
    const refusal = checkSoundFile(file);
    if (refusal) return { error: refusal };
    let duration: number;
    try {
      duration = await this.deps.readDuration(file);
    } catch (error) {
      if (error instanceof UndecodableAudioError) return { error: SOUND_TEXTS.undecodable };
      throw error;
    }
    const tooLong = checkSoundDuration(duration);
    if (tooLong) return { error: tooLong };

    const { assets, settings, player } = this.deps;
    const id = (this.deps.newId ?? newSoundId)();
    try {
      await assets.put(id, file);
      if ((await assets.count(id)) === 0) return { error: SOUND_TEXTS.notStored };
    } catch {
      return { error: SOUND_TEXTS.notStored };
    }

    const custom: CustomSound = { id, name: cleanSoundName(file.name), duration, bytes: file.size };
    const previous = settings.get().slots[slot].custom;
    player.stopSlot(slot);
    const saved = settings.set(withSlot(settings.get(), slot, 'custom', custom));
    // The old audio stays while the stored settings may still point at it; the clean-up takes it later.
    if (!saved) return { error: SOUND_TEXTS.settingsNotSaved };
    if (previous && previous.id !== id) await this.deleteAudio(previous.id);
    return { error: null };
  }

  setVolume(volume: number): boolean {
    const { settings } = this.deps;
    return settings.set({ ...settings.get(), volume: normalizeVolume(volume) });
  }
}
