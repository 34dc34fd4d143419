// A tiny router: "METHOD /path/:id/*token" patterns, where `:name` matches digits only and
// `*name` any one path segment.
import type { IncomingMessage } from 'node:http';
import type { UserRow } from '../records/users';
import type { UploadedFile } from './body';

export type AuthMode = 'user' | 'none' | 'appeal';
export type BodyMode = 'json' | 'multipart';

export interface Ctx {
  req: IncomingMessage;
  method: string;
  /** Path relative to /api/v1. */
  path: string;
  query: URLSearchParams;
  params: Record<string, string>;
  body: unknown;
  files: UploadedFile[];
  /** The signed-in user (auth "user"), or the appealing user (auth "appeal"). */
  user: UserRow;
  cookies: Record<string, string>;
}

/** A handler result with its own status or headers. */
export class Reply {
  constructor(
    readonly status: number,
    readonly body: unknown,
    readonly headers: Record<string, string> = {},
  ) {}
}

export interface RouteOptions {
  auth?: AuthMode;
  body?: BodyMode;
  /** Largest accepted request body in bytes. */
  maxBody?: number;
}

export interface Route extends Required<RouteOptions> {
  method: string;
  pattern: RegExp;
  keys: string[];
  handler: (ctx: Ctx) => unknown;
}

export class Router {
  readonly routes: Route[] = [];

  add(method: string, path: string, handler: (ctx: Ctx) => unknown, options: RouteOptions = {}): void {
    const keys: string[] = [];
    const source = path
      .split('/')
      .map((segment) => {
        if (segment.startsWith(':')) {
          keys.push(segment.slice(1));
          return '(\\d{1,15})';
        }
        if (segment.startsWith('*')) {
          keys.push(segment.slice(1));
          return '([^/]+)';
        }
        return segment.replace(/[.+?^${}()|[\]\\]/g, '\\$&');
      })
      .join('/');
    this.routes.push({
      method,
      pattern: new RegExp(`^${source}/?$`),
      keys,
      handler,
      auth: options.auth ?? 'user',
      body: options.body ?? 'json',
      maxBody: options.maxBody ?? 1024 * 1024,
    });
  }

  get(path: string, handler: (ctx: Ctx) => unknown, options?: RouteOptions) {
    this.add('GET', path, handler, options);
  }
  post(path: string, handler: (ctx: Ctx) => unknown, options?: RouteOptions) {
    this.add('POST', path, handler, options);
  }
  patch(path: string, handler: (ctx: Ctx) => unknown, options?: RouteOptions) {
    this.add('PATCH', path, handler, options);
  }
  delete(path: string, handler: (ctx: Ctx) => unknown, options?: RouteOptions) {
    this.add('DELETE', path, handler, options);
  }

  /** The route for a method and path with its parameters; `allowed` lists methods of a path match. */
  match(method: string, path: string): { route: Route; params: Record<string, string> } | { allowed: string[] } {
    const allowed: string[] = [];
    for (const route of this.routes) {
      const found = route.pattern.exec(path);
      if (!found) continue;
      if (route.method !== method) {
        allowed.push(route.method);
        continue;
      }
      const params: Record<string, string> = {};
      route.keys.forEach((key, i) => {
        params[key] = safeDecode(found[i + 1]);
      });
      return { route, params };
    }
    return { allowed };
  }
}

function safeDecode(segment: string): string {
  try {
    return decodeURIComponent(segment);
  } catch {
    return segment;
  }
}

export function intParam(ctx: Ctx, name: string): number {
  return Number(ctx.params[name]);
}
