// The reference server: HTTP routes, uploads, release files and the WebSocket on one port.
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { createServer, type IncomingMessage, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import os from 'node:os';
import path from 'node:path';
import type { App, ServerConfig } from './app';
import { issueToken } from './auth/credentials';
import { isEmpty, openDb, type Db } from './db';
import { API_PREFIX, createApiHandler, sendJson } from './http/pipeline';
import { Router } from './http/router';
import { applyCors } from './http/security';
import { RealtimeHub } from './realtime/hub';
import { createSocketServer, POLICY_CLOSE } from './realtime/socket';
import { getUser, type UserRow } from './records/users';
import { createAccount, markCommentPosted, registerAuthRoutes } from './routes/auth';
import { registerConversationRoutes } from './routes/conversations';
import { befriend, registerFriendRoutes } from './routes/friends';
import { registerGroupRoutes } from './routes/groups';
import { registerInviteRoutes } from './routes/invites';
import { registerAccountMute } from './routes/accountMute';
import { registerMemberRoutes } from './routes/members';
import { registerMessageRoutes } from './routes/messages';
import { registerPokeRoutes } from './routes/pokes';
import { recordSuspension, registerModerationRoutes } from './routes/moderation';
import { registerReleaseRoutes, servePackage, updateMetadata } from './routes/releases';
import { registerUploadRoutes, serveUpload } from './routes/uploads';
import { registerUserRoutes } from './routes/users';
import { seedDemo, type DemoData } from './seed';
import { loadSettings } from './settings';
import { suspensionRecord } from './auth/suspension';

export interface DevServerOptions {
  /** Port on 127.0.0.1; 0 (the default) picks a free one. */
  port?: number;
  /** Folder for the database and uploads; without one the store lives in memory. */
  dataDir?: string | null;
  /** Seed the demo data when the store is new. */
  seedDemo?: boolean;
  /** Folder of release manifests and package files. */
  releasesDir?: string | null;
  clientKey?: string;
  demoPassword?: string;
  /** Messages per user per minute; 0 turns the limit off. Default 20. */
  sendRateLimitPerMinute?: number;
  signatureWindowMs?: number;
  ccwCommentUrl?: string;
}

export interface TestUser {
  user: UserRow;
  token: string;
}

export interface DevServer {
  /** Origin, e.g. http://127.0.0.1:8787. */
  url: string;
  apiUrl: string;
  wsUrl: string;
  port: number;
  db: Db;
  /** Where uploads are stored. */
  uploadsDir: string;
  clientKey: string;
  demoPassword: string;
  /** The demo data, when it was seeded by this start. */
  demo: DemoData | null;
  hooks: {
    createUser(fields: { username: string; password?: string; nickname?: string; email?: string; ccw_student_oid?: string }): Promise<TestUser>;
    tokenFor(userId: number): string;
    makeFriends(a: number, b: number): void;
    /** Marks a code, or every open code of a user name, as posted in the CCW comment area. */
    markCcwCommentPosted(codeOrUsername: string): boolean;
    suspendUser(userId: number, options?: { reason?: string | null; bannedUntil?: string | null }): void;
    seedDemo(): Promise<DemoData>;
    /** Resolves once the next live session of the user is registered and receives events. */
    nextSession(userId: number): Promise<void>;
  };
  close(): Promise<void>;
}

const DEFAULT_COMMENT_URL = 'https://www.ccw.site/detail/wexachat-verification';

export async function startDevServer(options: DevServerOptions = {}): Promise<DevServer> {
  const setting = loadSettings();
  const dataDir = options.dataDir ? path.resolve(options.dataDir) : null;
  let scratchDir: string | null = null;
  if (dataDir) mkdirSync(dataDir, { recursive: true });
  else scratchDir = mkdtempSync(path.join(os.tmpdir(), 'wexachat-devserver-'));
  const uploadsDir = path.join(dataDir ?? scratchDir!, 'uploads');
  mkdirSync(uploadsDir, { recursive: true });

  const db = openDb(dataDir ? path.join(dataDir, 'wexachat.db') : undefined);
  const fresh = isEmpty(db);
  const config: ServerConfig = {
    clientKey: options.clientKey ?? setting('WEXA_CLIENT_KEY', 'wexachat-dev-client-key')!,
    demoPassword: options.demoPassword ?? setting('DEVSERVER_DEMO_PASSWORD', 'wexachat123')!,
    sendRateLimitPerMinute: options.sendRateLimitPerMinute ?? 20,
    signatureWindowMs: options.signatureWindowMs ?? 5 * 60_000,
    uploadsDir,
    releasesDir: options.releasesDir ? path.resolve(options.releasesDir) : null,
    ccwCommentUrl: options.ccwCommentUrl ?? DEFAULT_COMMENT_URL,
    publicUrl: '',
  };
  const app: App = { db, hub: new RealtimeHub(), config };

  const router = new Router();
  registerAuthRoutes(router, app);
  registerModerationRoutes(router, app);
  registerUserRoutes(router, app);
  registerGroupRoutes(router, app);
  registerConversationRoutes(router, app);
  registerMemberRoutes(router, app);
  registerMessageRoutes(router, app);
  registerPokeRoutes(router, app);
  registerUploadRoutes(router, app);
  registerFriendRoutes(router, app);
  registerInviteRoutes(router, app);
  registerReleaseRoutes(router, app);
  registerAccountMute(router, app);
  const handleApi = createApiHandler(app, router);
  const sockets = createSocketServer(app);

  const server = createServer((req: IncomingMessage, res: ServerResponse) => {
    let url: URL;
    try {
      url = new URL(req.url ?? '/', 'http://127.0.0.1');
    } catch {
      sendJson(res, 400, { detail: 'Bad Request' });
      return;
    }
    if (applyCors(req, res)) return;
    const { pathname } = url;
    const read = req.method === 'GET' || req.method === 'HEAD';
    if (pathname === API_PREFIX || pathname.startsWith(`${API_PREFIX}/`)) void handleApi(req, res, url);
    else if (pathname === '/healthz') sendJson(res, 200, { ok: true });
    else if (read && pathname.startsWith('/uploads/')) serveUpload(app, req, res, pathname);
    else if (read && pathname === '/desktop-update.json') sendJson(res, 200, updateMetadata(app));
    else if (read && pathname.startsWith('/releases/files/')) {
      let name = '';
      try {
        name = decodeURIComponent(pathname.slice('/releases/files/'.length));
      } catch {
        // unreadable names are not found
      }
      servePackage(app, req, res, name);
    } else sendJson(res, 404, { detail: 'Not Found' });
  });
  server.on('upgrade', (req, socket, head) => {
    let url: URL | null = null;
    try {
      url = new URL(req.url ?? '/', 'http://127.0.0.1');
    } catch {
      // an unreadable address is refused below
    }
    if (url?.pathname === '/ws') sockets.handleUpgrade(req, socket, head, url);
    else socket.destroy();
  });

  // Seeded before listening, so whoever sees the server up also finds the demo accounts.
  let demo: DemoData | null = null;
  if (options.seedDemo && fresh) demo = await seedDemo(app);

  await new Promise<void>((resolve, reject) => {
    server.once('error', reject);
    server.listen(options.port ?? 0, '127.0.0.1', () => resolve());
  });
  const port = (server.address() as AddressInfo).port;
  const url = `http://127.0.0.1:${port}`;
  config.publicUrl = url;

  return {
    url,
    apiUrl: `${url}${API_PREFIX}`,
    wsUrl: `ws://127.0.0.1:${port}/ws`,
    port,
    db,
    uploadsDir,
    clientKey: config.clientKey,
    demoPassword: config.demoPassword,
    demo,
    hooks: {
      async createUser(fields) {
        const user = await createAccount(app, { ...fields, password: fields.password ?? config.demoPassword });
        return { user, token: issueToken(db, user.id, 'session') };
      },
      tokenFor: (userId) => issueToken(db, userId, 'session'),
      makeFriends: (a, b) => befriend(db, a, b),
      markCcwCommentPosted: (code) => markCommentPosted(app, code),
      suspendUser(userId, { reason = null, bannedUntil = null } = {}) {
        if (!getUser(db, userId)) throw new Error(`no user ${userId}`);
        recordSuspension(app, userId, reason, bannedUntil);
        app.hub.emit([userId], 'account.suspended', suspensionRecord({ reason, banned_until: bannedUntil }));
        app.hub.disconnect(userId, POLICY_CLOSE, 'account suspended');
      },
      seedDemo: async () => (demo = await seedDemo(app)),
      nextSession: (userId) => app.hub.nextSession(userId),
    },
    async close() {
      app.hub.closeAll();
      sockets.wss.close();
      server.closeAllConnections();
      await new Promise<void>((resolve) => server.close(() => resolve()));
      db.close();
      if (scratchDir) rmSync(scratchDir, { recursive: true, force: true });
    },
  };
}
