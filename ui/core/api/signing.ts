import { buildSettings } from '../config/settings';
import { signedPath } from './url';

export const CLIENT_ID = 'wexachat-web/0.2.0';

function hex(bytes: Uint8Array): string {
  let out = '';
  for (const b of bytes) out += b.toString(16).padStart(2, '0');
  return out;
}

/** Lowercase hexadecimal SHA-256 of UTF-8 text, or null when the platform has no digest. */
export async function sha256Hex(text: string): Promise<string | null> {
  const subtle = globalThis.crypto?.subtle;
  if (!subtle || typeof subtle.digest !== 'function') return null;
  const digest = await subtle.digest('SHA-256', new TextEncoder().encode(text));
  return hex(new Uint8Array(digest));
}

function randomNonce(): string | null {
  const crypto = globalThis.crypto;
  if (!crypto || typeof crypto.getRandomValues !== 'function') return null;
  return hex(crypto.getRandomValues(new Uint8Array(8)));
}

/** The text whose digest is the proof. */
export function proofText(method: string, path: string, timestamp: string, nonce: string, clientKey: string): string {
  return [method.toUpperCase(), signedPath(path), timestamp, nonce, clientKey].join('|');
}

/**
 * The four signing headers of one REST request, computed afresh each time.
 * Empty when the platform offers no cryptographic digest.
 */
export async function signingHeaders(method: string, path: string, now: number = Date.now()): Promise<Record<string, string>> {
  const nonce = randomNonce();
  if (nonce === null) return {};
  const timestamp = String(Math.floor(now));
  let proof: string | null;
  try {
    proof = await sha256Hex(proofText(method, path, timestamp, nonce, buildSettings().clientKey));
  } catch {
    // A web view outside a secure context may refuse the digest.
    proof = null;
  }
  if (proof === null) return {};
  return {
    'X-Wexa-Client': CLIENT_ID,
    'X-Wexa-Timestamp': timestamp,
    'X-Wexa-Nonce': nonce,
    'X-Wexa-Proof': proof,
  };
}
