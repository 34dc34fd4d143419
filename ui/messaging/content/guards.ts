// Readers for untrusted JSON. Every lookup goes through own properties only, so keys such as
// "__proto__" or "constructor" in a payload never reach Object.prototype.

export type JsonObject = Record<string, unknown>;

/** Longest list read from a payload; anything beyond is ignored so hostile lists stay cheap. */
export const MAX_LIST_ITEMS = 500;

export function isRecord(value: unknown): value is JsonObject {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** An own member of an object, or undefined. */
export function own(source: unknown, key: string): unknown {
  if (!isRecord(source) || !Object.prototype.hasOwnProperty.call(source, key)) return undefined;
  return source[key];
}

/** The first own member among `keys` that is not undefined or null. */
export function ownFirst(source: unknown, keys: readonly string[]): unknown {
  for (const key of keys) {
    const value = own(source, key);
    if (value !== undefined && value !== null) return value;
  }
  return undefined;
}

export function str(value: unknown): string | undefined {
  return typeof value === 'string' ? value : undefined;
}

/** A string that is non-empty after trimming, trimmed. */
export function text(value: unknown): string | undefined {
  if (typeof value !== 'string') return undefined;
  const trimmed = value.trim();
  return trimmed ? trimmed : undefined;
}

/** The first member among `keys` that is a non-blank string, trimmed. */
export function firstText(source: unknown, keys: readonly string[]): string | undefined {
  for (const key of keys) {
    const value = text(own(source, key));
    if (value !== undefined) return value;
  }
  return undefined;
}

export function finiteNumber(value: unknown): number | undefined {
  return typeof value === 'number' && Number.isFinite(value) ? value : undefined;
}

export function integer(value: unknown): number | undefined {
  return typeof value === 'number' && Number.isInteger(value) ? value : undefined;
}

/** A record id: a positive integer number (string ids count as missing). */
export function recordId(value: unknown): number | undefined {
  const id = integer(value);
  return id !== undefined && id > 0 ? id : undefined;
}

/** The first member among `keys` that is a record id. */
export function firstId(source: unknown, keys: readonly string[]): number | undefined {
  for (const key of keys) {
    const id = recordId(own(source, key));
    if (id !== undefined) return id;
  }
  return undefined;
}

/** A list, cut to MAX_LIST_ITEMS; anything else is an empty list. */
export function list(value: unknown, limit = MAX_LIST_ITEMS): readonly unknown[] {
  if (!Array.isArray(value)) return [];
  return value.length > limit ? value.slice(0, limit) : value;
}
