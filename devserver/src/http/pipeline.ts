// One REST request from the door to the handler: CORS, signature, routing, body, sign-in.
import type { IncomingMessage, ServerResponse } from 'node:http';
import type { App } from '../app';
import { tokenUser } from '../auth/credentials';
import { activeSuspension, suspendedError } from '../auth/suspension';
import { getUser } from '../records/users';
import { parseCookies, parseJsonBody, parseMultipart, readBody } from './body';
import { HttpError, notFound, unauthorized } from './errors';
import { Reply, type Ctx, type Route, type Router } from './router';
import { NonceStore, verifySignature } from './security';

export const API_PREFIX = '/api/v1';

export function sendJson(res: ServerResponse, status: number, body: unknown, headers: Record<string, string> = {}): void {
  const text = body === undefined ? '' : JSON.stringify(body);
  res.writeHead(status, {
    'Content-Type': 'application/json; charset=utf-8',
    'Cache-Control': 'no-store',
    'Content-Length': Buffer.byteLength(text),
    ...headers,
  });
  res.end(text);
}

function bearer(req: IncomingMessage): string | null {
  const value = req.headers.authorization;
  if (typeof value !== 'string') return null;
  const match = /^Bearer\s+(\S+)$/i.exec(value.trim());
  return match ? match[1] : null;
}

function authenticate(app: App, req: IncomingMessage, route: Route): Ctx['user'] {
  const token = bearer(req);
  if (!token) throw unauthorized('请先登录', 'not_authenticated');
  let userId = tokenUser(app.db, token, 'session');
  if (userId === null && route.auth === 'appeal') userId = tokenUser(app.db, token, 'appeal');
  const user = userId === null ? undefined : getUser(app.db, userId);
  if (!user) throw unauthorized('登录已失效，请重新登录', 'not_authenticated');
  if (route.auth === 'user') {
    const suspension = activeSuspension(app.db, user.id);
    if (suspension) throw suspendedError(app.db, user.id, suspension);
  }
  return user;
}

export function createApiHandler(app: App, router: Router) {
  const nonces = new NonceStore(app.config.signatureWindowMs);

  return async function handleApi(req: IncomingMessage, res: ServerResponse, url: URL): Promise<void> {
    try {
      const path = url.pathname.slice(API_PREFIX.length) || '/';
      verifySignature(req, path, app.config.clientKey, nonces, app.config.signatureWindowMs);
      const method = req.method ?? 'GET';
      const found = router.match(method, path);
      if (!('route' in found)) {
        if (found.allowed.length > 0) throw new HttpError(405, 'Method Not Allowed', undefined, { Allow: found.allowed.join(', ') });
        throw notFound();
      }
      const { route, params } = found;
      const ctx: Ctx = {
        req,
        method,
        path,
        query: url.searchParams,
        params,
        body: {},
        files: [],
        user: undefined as unknown as Ctx['user'],
        cookies: parseCookies(req.headers.cookie),
      };
      if (route.auth !== 'none') ctx.user = authenticate(app, req, route);
      if (method !== 'GET' && method !== 'HEAD') {
        const raw = await readBody(req, route.maxBody);
        const type = String(req.headers['content-type'] ?? '');
        // A multipart boundary is case-sensitive (browsers use mixed case).
        if (route.body === 'multipart') ctx.files = parseMultipart(raw, type);
        else ctx.body = parseJsonBody(raw, type.toLowerCase());
      }
      const result = await route.handler(ctx);
      if (result instanceof Reply) sendJson(res, result.status, result.body, result.headers);
      else sendJson(res, 200, result ?? null);
    } catch (err) {
      if (err instanceof HttpError) {
        sendJson(res, err.status, err.body(), err.headers);
      } else {
        process.stderr.write(`devserver: ${req.method} ${url.pathname} failed: ${(err as Error)?.stack ?? String(err)}\n`);
        sendJson(res, 500, { detail: '服务器内部错误' });
      }
    }
  };
}
