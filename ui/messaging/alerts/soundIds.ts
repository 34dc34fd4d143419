// Keys of custom sounds in the browser database: "snd:" + time in base 36 + "-" + 6 random characters.

const SOUND_ID = /^snd:[a-z0-9-]{6,40}$/;
const ID_ALPHABET = '0123456789abcdefghijklmnopqrstuvwxyz';

export function isSoundId(value: unknown): value is string {
  return typeof value === 'string' && SOUND_ID.test(value);
}

export function newSoundId(now: number = Date.now(), random: () => number = Math.random): string {
  let suffix = '';
  for (let i = 0; i < 6; i += 1) suffix += ID_ALPHABET[Math.floor(random() * ID_ALPHABET.length) % ID_ALPHABET.length];
  return `snd:${Math.max(0, Math.floor(now)).toString(36)}-${suffix}`;
}

/** The creation time carried by a stored key, or null when it cannot be read. */
export function soundIdTime(key: string): number | null {
  if (!key.startsWith('snd:')) return null;
  const stamp = key.slice(4).split('-')[0];
  if (!stamp || !/^[0-9a-z]+$/.test(stamp)) return null;
  const time = parseInt(stamp, 36);
  return Number.isSafeInteger(time) ? time : null;
}

export const ORPHAN_GRACE_MS = 60_000;

/**
 * Stored sound keys to delete: unreferenced, and older than a minute or with an unreadable time
 * (a sound being uploaded right now is not referenced yet, hence the grace).
 */
export function orphanSoundKeys(keys: readonly string[], referenced: ReadonlySet<string>, now: number): string[] {
  return keys.filter((key) => {
    if (!key.startsWith('snd:') || referenced.has(key)) return false;
    const time = soundIdTime(key);
    return time === null || now - time > ORPHAN_GRACE_MS;
  });
}
