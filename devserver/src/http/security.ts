// Request checks at the door: allowed page origins (CORS) and the signing headers.
import { timingSafeEqual } from 'node:crypto';
import type { IncomingMessage, ServerResponse } from 'node:http';
import { requestProof } from '../signing';
import { HttpError } from './errors';

const LOCAL_PAGE = /^https?:\/\/(localhost|127\.0\.0\.1)(:\d{1,5})?$/i;
const ALLOWED_HEADERS =
  'Authorization, Content-Type, X-Wexa-Client, X-Wexa-Timestamp, X-Wexa-Nonce, X-Wexa-Proof';

/** The shell's page and local development pages only. */
export function isAllowedOrigin(origin: string): boolean {
  return origin === 'wexachat://app' || LOCAL_PAGE.test(origin);
}

/**
 * Adds the CORS headers for an allowed origin. Answers a preflight itself and returns true
 * when the request is finished here.
 */
export function applyCors(req: IncomingMessage, res: ServerResponse): boolean {
  const origin = req.headers.origin;
  if (origin === undefined) return false;
  if (!isAllowedOrigin(origin)) {
    res.writeHead(403, { 'Content-Type': 'application/json; charset=utf-8' });
    res.end(JSON.stringify({ detail: `来源 ${origin} 不允许访问` }));
    return true;
  }
  res.setHeader('Access-Control-Allow-Origin', origin);
  res.setHeader('Access-Control-Allow-Credentials', 'true');
  res.setHeader('Access-Control-Expose-Headers', 'X-Total-Count');
  res.setHeader('Vary', 'Origin');
  if (req.method === 'OPTIONS') {
    res.writeHead(204, {
      'Access-Control-Allow-Methods': 'GET, POST, PUT, PATCH, DELETE, OPTIONS',
      'Access-Control-Allow-Headers': ALLOWED_HEADERS,
      'Access-Control-Max-Age': '600',
    });
    res.end();
    return true;
  }
  return false;
}

/** Remembers nonces for the length of the time window so a captured request cannot be replayed. */
export class NonceStore {
  private readonly seen = new Map<string, number>();
  private lastSweep = 0;

  constructor(private readonly windowMs: number) {}

  /** False when the nonce was already used within the window. */
  claim(nonce: string, now: number): boolean {
    if (now - this.lastSweep > 10_000) {
      for (const [key, expires] of this.seen) if (expires <= now) this.seen.delete(key);
      this.lastSweep = now;
    }
    const expires = this.seen.get(nonce);
    if (expires !== undefined && expires > now) return false;
    this.seen.set(nonce, now + this.windowMs * 2);
    return true;
  }
}

function header(req: IncomingMessage, name: string): string {
  const value = req.headers[name];
  return typeof value === 'string' ? value.trim() : '';
}

/** Verifies the four signing headers of a REST request; throws a 401 or 403 with the reason. */
export function verifySignature(
  req: IncomingMessage,
  rawPath: string,
  key: string,
  nonces: NonceStore,
  windowMs: number,
  now = Date.now(),
): void {
  const client = header(req, 'x-wexa-client');
  const timestamp = header(req, 'x-wexa-timestamp');
  const nonce = header(req, 'x-wexa-nonce');
  const proof = header(req, 'x-wexa-proof').toLowerCase();
  if (!client || !timestamp || !nonce || !proof) {
    throw new HttpError(401, '请求缺少客户端签名', 'signature_missing');
  }
  if (!/^\d{1,16}$/.test(timestamp) || Math.abs(now - Number(timestamp)) > windowMs) {
    throw new HttpError(401, '请求时间戳无效或已过期，请校准系统时间', 'signature_expired');
  }
  if (!/^[0-9a-f]{16,64}$/i.test(nonce) || !/^[0-9a-f]{64}$/.test(proof)) {
    throw new HttpError(403, '客户端签名无效', 'signature_invalid');
  }
  const method = req.method ?? 'GET';
  // The client signs the path as it handed it over; accept it percent-encoded or decoded.
  const candidates = new Set([rawPath]);
  try {
    candidates.add(decodeURIComponent(rawPath));
  } catch {
    // keep the raw form only
  }
  const given = Buffer.from(proof, 'hex');
  const valid = [...candidates].some((path) =>
    timingSafeEqual(Buffer.from(requestProof(method, path, timestamp, nonce, key), 'hex'), given),
  );
  if (!valid) throw new HttpError(403, '客户端签名无效', 'signature_invalid');
  if (!nonces.claim(nonce, now)) throw new HttpError(403, '请求已被使用过（重放）', 'signature_replayed');
}
