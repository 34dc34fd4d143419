/** A record id: a finite positive number (a string id counts as missing). */
export function isId(value: unknown): value is number {
  return typeof value === 'number' && Number.isFinite(value) && value > 0;
}

/** A message id, which may be negative while this client is still sending it. */
export function isMessageId(value: unknown): value is number {
  return typeof value === 'number' && Number.isFinite(value) && value !== 0;
}

export function isPendingMessageId(value: unknown): boolean {
  return typeof value === 'number' && Number.isFinite(value) && value < 0;
}

export function sameId(a: unknown, b: unknown): boolean {
  return isId(a) && isId(b) && a === b;
}
