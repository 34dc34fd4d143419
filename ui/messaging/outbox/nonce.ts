// Client nonces: "c", the time in base 36, then 12 random bytes as two base-36 digits each.
const NONCE_LENGTH = 40;

function randomBytes(count: number): Uint8Array {
  const bytes = new Uint8Array(count);
  const crypto = globalThis.crypto;
  if (crypto?.getRandomValues) crypto.getRandomValues(bytes);
  else for (let i = 0; i < count; i += 1) bytes[i] = Math.floor(Math.random() * 256);
  return bytes;
}

export function makeNonce(now: number = Date.now(), bytes: Uint8Array = randomBytes(12)): string {
  let text = `c${Math.max(0, Math.floor(now)).toString(36)}`;
  for (const byte of bytes) text += byte.toString(36).padStart(2, '0');
  return text.slice(0, NONCE_LENGTH);
}
