// Readers for JSON request bodies: every field from outside is checked for type and size here.
import { invalidField } from './errors';

export type Body = Record<string, unknown>;

export function asBody(value: unknown): Body {
  return value && typeof value === 'object' && !Array.isArray(value) ? (value as Body) : {};
}

interface TextRule {
  min?: number;
  max: number;
  trim?: boolean;
}

/** A required string field, trimmed unless told otherwise, within the length limits. */
export function text(body: Body, field: string, rule: TextRule): string {
  const raw = body[field];
  if (typeof raw !== 'string') throw invalidField(field, 'Field required');
  const value = rule.trim === false ? raw : raw.trim();
  if (value.length < (rule.min ?? 1)) throw invalidField(field, `String should have at least ${rule.min ?? 1} characters`);
  if (value.length > rule.max) throw invalidField(field, `String should have at most ${rule.max} characters`);
  return value;
}

/** An optional string field: missing, null or blank gives null. */
export function optionalText(body: Body, field: string, max: number): string | null {
  const raw = body[field];
  if (raw === undefined || raw === null) return null;
  if (typeof raw !== 'string') throw invalidField(field, 'Input should be a valid string');
  const value = raw.trim();
  if (value.length > max) throw invalidField(field, `String should have at most ${max} characters`);
  return value === '' ? null : value;
}

export function positiveInt(value: unknown): number | null {
  return typeof value === 'number' && Number.isSafeInteger(value) && value > 0 ? value : null;
}

/** A required positive integer field. */
export function idField(body: Body, field: string): number {
  const id = positiveInt(body[field]);
  if (id === null) throw invalidField(field, 'Input should be a positive integer');
  return id;
}

export function optionalBool(body: Body, field: string): boolean | undefined {
  const raw = body[field];
  if (raw === undefined) return undefined;
  if (typeof raw !== 'boolean') throw invalidField(field, 'Input should be a valid boolean');
  return raw;
}

/** A list of positive integer ids, duplicates removed, at most `max`. */
export function idList(body: Body, field: string, max: number): number[] {
  const raw = body[field];
  if (raw === undefined || raw === null) return [];
  if (!Array.isArray(raw)) throw invalidField(field, 'Input should be a valid list');
  const ids = [...new Set(raw.map(positiveInt))];
  if (ids.some((id) => id === null)) throw invalidField(field, 'Input should be a list of positive integers');
  if (ids.length > max) throw invalidField(field, `List should have at most ${max} items`);
  return ids as number[];
}

export function oneOf<T extends string>(body: Body, field: string, values: readonly T[]): T | undefined {
  const raw = body[field];
  if (raw === undefined) return undefined;
  if (typeof raw !== 'string' || !values.includes(raw as T)) {
    throw invalidField(field, `Input should be ${values.map((v) => `'${v}'`).join(', ')}`);
  }
  return raw as T;
}

/** Integer query parameter within bounds, or the default when missing or unreadable. */
export function queryInt(params: URLSearchParams, name: string, fallback: number, min: number, max: number): number {
  const raw = params.get(name);
  if (raw === null || raw.trim() === '') return fallback;
  const value = Number(raw);
  if (!Number.isFinite(value)) return fallback;
  return Math.min(max, Math.max(min, Math.trunc(value)));
}

export function queryId(params: URLSearchParams, name: string): number | null {
  const raw = params.get(name);
  if (raw === null || !/^\d{1,15}$/.test(raw)) return null;
  const value = Number(raw);
  return value > 0 ? value : null;
}
