// Address tests shared by every place that turns message data into a link or a picture.

/** Longest address accepted from markup. */
export const MAX_ADDRESS_LENGTH = 500;

/** A trimmed address that starts with "http://" or "https://" (any case). */
export function isWebAddress(address: string): boolean {
  return /^https?:\/\//i.test(address);
}

// Control characters, angle brackets, quotes and backticks never appear in an address we link to.
const FORBIDDEN_IN_LINK = /[\u0000-\u001f\u007f<>"'`]/;

/** An absolute http(s) address fit to become a link, or undefined. */
export function safeLinkAddress(address: unknown): string | undefined {
  if (typeof address !== 'string') return undefined;
  const trimmed = address.trim();
  if (trimmed.length > 2048 || FORBIDDEN_IN_LINK.test(trimmed)) return undefined;
  return linkableAddress(trimmed);
}

/** A trimmed http(s) address that parses as a URL with a host, or undefined. */
export function linkableAddress(address: unknown): string | undefined {
  if (typeof address !== 'string') return undefined;
  const trimmed = address.trim();
  if (!isWebAddress(trimmed)) return undefined;
  try {
    const url = new URL(trimmed);
    return (url.protocol === 'http:' || url.protocol === 'https:') && url.hostname ? trimmed : undefined;
  } catch {
    return undefined;
  }
}
