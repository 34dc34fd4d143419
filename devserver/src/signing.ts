// The request proof shared with the client: sha256 hex of "METHOD|path|timestamp|nonce|key",
// the path relative to /api/v1 and cut at the first "?".
import { createHash, randomBytes } from 'node:crypto';

export const CLIENT_ID = 'wexachat-web/0.2.0';

export function requestProof(method: string, path: string, timestamp: string, nonce: string, key: string): string {
  const bare = path.split('?')[0];
  return createHash('sha256').update(`${method.toUpperCase()}|${bare}|${timestamp}|${nonce}|${key}`, 'utf8').digest('hex');
}

/** The four signing headers the client sends, for tests and tools that talk to the server. */
export function signingHeaders(method: string, path: string, key: string, now = Date.now()): Record<string, string> {
  const timestamp = String(now);
  const nonce = randomBytes(8).toString('hex');
  return {
    'X-Wexa-Client': CLIENT_ID,
    'X-Wexa-Timestamp': timestamp,
    'X-Wexa-Nonce': nonce,
    'X-Wexa-Proof': requestProof(method, path, timestamp, nonce, key),
  };
}
