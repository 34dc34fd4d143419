// Sound settings kept under "wexachat-sounds": one volume and, per slot, default / off / custom.
import { STORAGE_KEYS, readStorageJson } from '../../core/state/storageKeys';
import { isSoundId } from './soundIds';
import { SLOT_KEYS, type SoundSlot } from './soundSlots';

export type SlotMode = 'default' | 'off' | 'custom';

export interface CustomSound {
  id: string;
  name: string;
  duration: number;
  bytes: number;
}

export interface SlotSettings {
  mode: SlotMode;
  custom: CustomSound | null;
}

export interface SoundSettings {
  volume: number;
  slots: Record<SoundSlot, SlotSettings>;
}

export const DEFAULT_VOLUME = 72;
export const SOUND_SETTINGS_VERSION = 1;
const MAX_NAME_LENGTH = 80;
export const FALLBACK_SOUND_NAME = '自定义声音';

export function defaultSoundSettings(): SoundSettings {
  const slots = {} as Record<SoundSlot, SlotSettings>;
  for (const slot of SLOT_KEYS) slots[slot] = { mode: 'default', custom: null };
  return { volume: DEFAULT_VOLUME, slots };
}

// Control characters, zero-width characters and line/paragraph separators.
const UNWANTED_NAME_CHARS = /[\p{Cc}\u200B-\u200D\u2060\uFEFF\u2028\u2029]/gu;

/** A display name from a file name: unwanted characters removed, trimmed, at most 80 characters. */
export function cleanSoundName(value: unknown): string {
  if (typeof value !== 'string') return FALLBACK_SOUND_NAME;
  const cleaned = Array.from(value.replace(UNWANTED_NAME_CHARS, '').trim()).slice(0, MAX_NAME_LENGTH).join('').trim();
  return cleaned || FALLBACK_SOUND_NAME;
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export function normalizeVolume(value: unknown): number {
  if (typeof value !== 'number' || !Number.isFinite(value)) return DEFAULT_VOLUME;
  return Math.min(100, Math.max(0, Math.round(value)));
}

export function normalizeCustomSound(value: unknown): CustomSound | null {
  if (!isObject(value) || !isSoundId(value.id)) return null;
  const duration = typeof value.duration === 'number' && Number.isFinite(value.duration) && value.duration > 0 ? value.duration : 0;
  const bytes = typeof value.bytes === 'number' && Number.isFinite(value.bytes) && value.bytes > 0 ? Math.round(value.bytes) : 0;
  return { id: value.id, name: cleanSoundName(value.name), duration, bytes };
}

export function normalizeSlot(value: unknown): SlotSettings {
  if (!isObject(value)) return { mode: 'default', custom: null };
  const custom = normalizeCustomSound(value.custom);
  if (value.mode === 'off') return { mode: 'off', custom };
  if (value.mode === 'custom' && custom) return { mode: 'custom', custom };
  return { mode: 'default', custom };
}

/** Any stored value as valid settings; each member that fails its test takes its default. */
export function normalizeSoundSettings(value: unknown): SoundSettings {
  const state = isObject(value) ? value : {};
  const stored = isObject(state.slots) ? state.slots : {};
  const slots = {} as Record<SoundSlot, SlotSettings>;
  for (const slot of SLOT_KEYS) slots[slot] = normalizeSlot(Object.hasOwn(stored, slot) ? stored[slot] : undefined);
  return { volume: normalizeVolume(state.volume), slots };
}

export function loadSoundSettings(): SoundSettings {
  const stored = readStorageJson(STORAGE_KEYS.sounds);
  return normalizeSoundSettings(isObject(stored) ? stored.state : undefined);
}

/** Writes the settings; false when the device refused (full or unavailable storage). */
export function saveSoundSettings(settings: SoundSettings): boolean {
  try {
    const storage = globalThis.localStorage;
    if (!storage) return false;
    storage.setItem(STORAGE_KEYS.sounds, JSON.stringify({ state: settings, version: SOUND_SETTINGS_VERSION }));
    return true;
  } catch {
    return false;
  }
}

/** Every custom sound id that some slot still refers to. */
export function referencedSoundIds(settings: SoundSettings): Set<string> {
  const ids = new Set<string>();
  for (const slot of SLOT_KEYS) {
    const custom = settings.slots[slot].custom;
    if (custom) ids.add(custom.id);
  }
  return ids;
}
