// The user's update preferences and the marker left behind while an update installs.
// Storage may be missing, full or hold anything: reads fall back to defaults, writes never throw.
import { STORAGE_KEYS } from '../../core/state/storageKeys';
import type { ReleaseChannel } from './release';

export const UPDATE_PREFERENCES_KEY = STORAGE_KEYS.desktopUpdate;
export const UPDATING_TO_KEY = STORAGE_KEYS.desktopUpdatingTo;

export interface UpdatePreferences {
  autoCheck: boolean;
  skippedVersion: string | null;
  channel: ReleaseChannel;
}

function storage(): Storage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

export function readUpdatePreferences(): UpdatePreferences {
  const defaults: UpdatePreferences = { autoCheck: true, skippedVersion: null, channel: 'stable' };
  try {
    const text = storage()?.getItem(UPDATE_PREFERENCES_KEY);
    if (!text) return defaults;
    const raw: unknown = JSON.parse(text);
    if (typeof raw !== 'object' || raw === null || Array.isArray(raw)) return defaults;
    const stored = raw as Record<string, unknown>;
    return {
      autoCheck: stored.autoCheck !== false,
      skippedVersion: typeof stored.skippedVersion === 'string' ? stored.skippedVersion : null,
      channel: stored.channel === 'beta' ? 'beta' : 'stable',
    };
  } catch {
    return defaults;
  }
}

export function writeUpdatePreferences(preferences: UpdatePreferences): void {
  try {
    storage()?.setItem(
      UPDATE_PREFERENCES_KEY,
      JSON.stringify({
        autoCheck: preferences.autoCheck,
        skippedVersion: preferences.skippedVersion,
        channel: preferences.channel,
      }),
    );
  } catch {
    // A full or blocked storage only costs the remembered choice.
  }
}

export function writeUpdatingTo(version: string): void {
  try {
    storage()?.setItem(UPDATING_TO_KEY, version);
  } catch {
    // Without the marker the greeting after the restart is simply skipped.
  }
}

export function clearUpdatingTo(): void {
  try {
    storage()?.removeItem(UPDATING_TO_KEY);
  } catch {
    // nothing to undo
  }
}

/**
 * Consumes the marker of an install started by the previous run: the version it names when the
 * running application is that version (the install succeeded), else null.
 */
export function takeJustUpdatedTo(appVersion: string): string | null {
  let marker: string | null = null;
  try {
    marker = storage()?.getItem(UPDATING_TO_KEY) ?? null;
  } catch {
    return null;
  }
  if (marker === null) return null;
  clearUpdatingTo();
  return marker === appVersion ? marker : null;
}
