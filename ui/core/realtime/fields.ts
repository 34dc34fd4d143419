// Readers for event data: a field is used only when it has the expected type.

export type DataRecord = Record<string, unknown>;

export function asRecord(value: unknown): DataRecord | null {
  return typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as DataRecord) : null;
}

export function numberField(data: DataRecord, key: string): number | null {
  const value = data[key];
  return typeof value === 'number' && Number.isFinite(value) ? value : null;
}

export function integerField(data: DataRecord, key: string): number | null {
  const value = numberField(data, key);
  return value !== null && Number.isInteger(value) ? value : null;
}

export function stringField(data: DataRecord, key: string): string | null {
  const value = data[key];
  return typeof value === 'string' ? value : null;
}

/** The data without the named members. */
export function without(data: DataRecord, ...keys: string[]): DataRecord {
  const rest: DataRecord = { ...data };
  for (const key of keys) delete rest[key];
  return rest;
}
