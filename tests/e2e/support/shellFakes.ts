// Stand-ins around the real shell: recording file-manager programs on PATH, a slow file server on
// loopback (so progress can be seen), a real app package, and a front on the API port that can
// answer chosen requests itself and hands everything else (WebSocket too) to the reference server.
import { execFileSync } from 'node:child_process';
import { createHash, randomBytes } from 'node:crypto';
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createServer, request, type IncomingMessage, type Server, type ServerResponse } from 'node:http';
import { connect, type AddressInfo, type Socket } from 'node:net';
import path from 'node:path';

export interface ProgramCall {
  program: string;
  args: string[];
}

export interface StandInPrograms {
  /** Folder to put first on the shell's PATH. */
  bin: string;
  /** Calls so far, in order. */
  calls(): ProgramCall[];
}

/** `gdbus` and `xdg-open` that only write down how they were called; gdbus answers success. */
export function standInPrograms(dir: string): StandInPrograms {
  const bin = path.join(dir, 'bin');
  const log = path.join(dir, 'program-calls.log');
  mkdirSync(bin, { recursive: true });
  for (const program of ['gdbus', 'xdg-open']) {
    const file = path.join(bin, program);
    writeFileSync(
      file,
      `#!/bin/sh\n{ printf '%s' '${program}'; for a in "$@"; do printf '\\037%s' "$a"; done; printf '\\n'; } >> '${log}'\nexit 0\n`,
    );
    chmodSync(file, 0o755);
  }
  return {
    bin,
    calls: () =>
      existsSync(log)
        ? readFileSync(log, 'utf8')
            .split('\n')
            .filter(Boolean)
            .map((line) => {
              const [program, ...args] = line.split('\x1f');
              return { program, args };
            })
        : [],
  };
}

export interface SlowFileServer {
  url: string;
  /** Paths asked for, in order. */
  requests: string[];
  close(): Promise<void>;
}

/** Serves fixed bodies with a Content-Length, a chunk at a time with pauses between chunks. */
export async function startSlowFileServer(
  files: Record<string, Buffer>,
  { chunkBytes = 64 * 1024, pauseMs = 25 } = {},
): Promise<SlowFileServer> {
  const requests: string[] = [];
  const server = createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url ?? '/', 'http://x').pathname.slice(1));
    requests.push(name);
    const body = files[name];
    if (!body) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': body.length });
    if (req.method === 'HEAD') return void res.end();
    let at = 0;
    const next = () => {
      if (res.destroyed) return;
      if (at >= body.length) return void res.end();
      res.write(body.subarray(at, at + chunkBytes));
      at += chunkBytes;
      setTimeout(next, pauseMs);
    };
    next();
  });
  const port = await listen(server, 0);
  return { url: `http://127.0.0.1:${port}`, requests, close: () => shutdown(server) };
}

export interface AppPackage {
  body: Buffer;
  size: number;
  sha256: string;
}

/** A real gzip'd tar holding WexaChat.app with an Info.plist and `payloadBytes` of random data. */
export function appPackage(dir: string, payloadBytes: number): AppPackage {
  const stage = path.join(dir, 'package-stage');
  const contents = path.join(stage, 'WexaChat.app', 'Contents');
  mkdirSync(path.join(contents, 'Resources'), { recursive: true });
  writeFileSync(path.join(contents, 'Info.plist'), '<?xml version="1.0"?><plist version="1.0"><dict/></plist>\n');
  writeFileSync(path.join(contents, 'Resources', 'payload.bin'), randomBytes(payloadBytes));
  const out = path.join(dir, 'package.tar.gz');
  execFileSync('tar', ['-czf', out, '-C', stage, 'WexaChat.app']);
  const body = readFileSync(out);
  return { body, size: body.length, sha256: sha256(body) };
}

export const sha256 = (data: Buffer) => createHash('sha256').update(data).digest('hex');

export type Interception = (req: IncomingMessage, url: URL) => { status: number; body: unknown } | null;

export interface ApiFront {
  close(): Promise<void>;
}

/**
 * Listens on `port` in front of the server on `backendPort`. GET requests for which `intercept`
 * gives an answer are answered here (with the page's CORS headers); the rest is passed through.
 */
export async function startApiFront(port: number, backendPort: number, intercept: Interception): Promise<ApiFront> {
  const server = createServer((req: IncomingMessage, res: ServerResponse) => {
    const url = new URL(req.url ?? '/', 'http://127.0.0.1');
    const own = req.method === 'GET' ? intercept(req, url) : null;
    if (own) {
      const headers: Record<string, string> = { 'Content-Type': 'application/json; charset=utf-8' };
      if (req.headers.origin) {
        headers['Access-Control-Allow-Origin'] = req.headers.origin;
        headers['Access-Control-Allow-Credentials'] = 'true';
        headers.Vary = 'Origin';
      }
      res.writeHead(own.status, headers).end(JSON.stringify(own.body));
      return;
    }
    const upstream = request(
      { host: '127.0.0.1', port: backendPort, method: req.method, path: req.url, headers: req.headers },
      (answer) => {
        res.writeHead(answer.statusCode ?? 502, answer.headers);
        answer.pipe(res);
      },
    );
    upstream.on('error', () => res.destroy());
    req.pipe(upstream);
  });
  const tunnels = new Set<Socket>();
  server.on('upgrade', (req, socket, head) => {
    const upstream = connect(backendPort, '127.0.0.1', () => {
      const lines = [`${req.method} ${req.url} HTTP/1.1`];
      for (let i = 0; i < req.rawHeaders.length; i += 2) lines.push(`${req.rawHeaders[i]}: ${req.rawHeaders[i + 1]}`);
      upstream.write(lines.join('\r\n') + '\r\n\r\n');
      if (head.length > 0) upstream.write(head);
      upstream.pipe(socket).pipe(upstream);
    });
    tunnels.add(upstream);
    upstream.on('close', () => (tunnels.delete(upstream), socket.destroy()));
    upstream.on('error', () => socket.destroy());
    socket.on('error', () => upstream.destroy());
  });
  await listen(server, port);
  return {
    close: () => {
      for (const tunnel of tunnels) tunnel.destroy();
      return shutdown(server);
    },
  };
}

function listen(server: Server, port: number): Promise<number> {
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve((server.address() as AddressInfo).port));
  });
}

function shutdown(server: Server): Promise<void> {
  server.closeAllConnections();
  return new Promise((resolve) => server.close(() => resolve()));
}
