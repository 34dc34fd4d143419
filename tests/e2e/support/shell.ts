// Starts the real desktop shell (the test build with its test host) under an Xvfb of its own, with
// HOME and the XDG folders in a throw-away directory, and runs scripts in its page.
//
//   const shell = await startShell();
//   expect(await shell.evaluate('return document.title')).toBe('WexaChat');
//   await shell.restart();   // same folders: local storage and window-size.txt survive
//   await shell.close();
//
// The shell embeds build/ui-dist, whose API base comes from .env.example (port 8787).
import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { connect, type Socket } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
export const APP_ID = 'app.wexachat.desktop';
export const TEST_SHELL = process.env.WEXACHAT_TEST_SHELL ?? path.join(root, 'build/wexachat-test-shell');

export interface WindowState {
  title: string;
  visible: boolean;
  focused: boolean;
  minimized: boolean;
  maximized: boolean;
  urgent: boolean;
  width: number;
  height: number;
}

export interface ShellOptions {
  /** Extra environment for the shell. */
  env?: Record<string, string>;
  /** Files to place before the first start, relative to the sandbox (e.g. `config/${APP_ID}/window-size.txt`). */
  files?: Record<string, string>;
  /** How long to wait for the page to load (ms). */
  readyTimeout?: number;
}

export interface ShellHandle {
  /** Runs `body` as an async function in the page; resolves with its JSON result, rejects with the page error. */
  evaluate<T = unknown>(body: string, timeoutMs?: number): Promise<T>;
  /** The main window as GTK reports it. */
  window(): Promise<WindowState>;
  /** Quits the shell (SIGTERM) and starts it again with the same folders. */
  restart(): Promise<void>;
  /** Quits the shell and the X server and removes the folders. */
  close(): Promise<void>;
  /** Standard error of the current shell process. */
  stderr(): string;
  /** Process id of the current shell process. */
  pid(): number;
  /** Wall-clock time (ms since the epoch) just before the current shell process was started. */
  startedAt(): number;
  readonly dirs: { root: string; config: string; data: string; runtime: string };
  readonly display: string;
}

async function startXvfb(): Promise<{ display: string; process: ChildProcess }> {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1080x24', '-nolisten', 'tcp', '-noreset'], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
  });
  const number = await new Promise<string>((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('Xvfb did not start')), 30_000);
    xvfb.once('error', reject);
    (xvfb.stdio[3] as NodeJS.ReadableStream).on('data', (chunk: Buffer) => {
      text += chunk.toString();
      if (text.includes('\n')) {
        clearTimeout(timer);
        resolve(text.trim());
      }
    });
  });
  return { display: `:${number}`, process: xvfb };
}

function stopProcess(child: ChildProcess, graceMs: number): Promise<number | null> {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve(child.exitCode);
  return new Promise((resolve) => {
    const timer = setTimeout(() => child.kill('SIGKILL'), graceMs);
    child.once('exit', (code) => {
      clearTimeout(timer);
      resolve(code);
    });
    child.kill('SIGTERM');
  });
}

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** A process and all its descendants (the shell's WebKit processes), read from /proc. */
export function processTree(root: number): number[] {
  const children = new Map<number, number[]>();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      children.set(ppid, [...(children.get(ppid) ?? []), Number(entry)]);
    } catch {
      // the process ended meanwhile
    }
  }
  const out: number[] = [];
  const visit = (pid: number) => {
    out.push(pid);
    for (const child of children.get(pid) ?? []) visit(child);
  };
  visit(root);
  return out;
}

/** Waits until none of `pids` is alive any more (WebKit's processes finish shortly after the shell). */
async function waitGone(pids: number[], limitMs: number): Promise<void> {
  const deadline = Date.now() + limitMs;
  const alive = () => pids.filter((pid) => existsSync(`/proc/${pid}/stat`) && !readFileSync(`/proc/${pid}/stat`, 'utf8').includes(') Z '));
  while (alive().length > 0 && Date.now() < deadline) await sleep(50);
  for (const pid of alive()) {
    try {
      process.kill(pid, 'SIGKILL');
    } catch {
      // gone meanwhile
    }
  }
}

/** A newline-delimited JSON connection to the shell's test host. */
class HostConnection {
  private buffer = '';
  private nextId = 0;
  private waiting = new Map<number, { resolve: (v: unknown) => void; reject: (e: Error) => void }>();

  constructor(private socket: Socket) {
    socket.setEncoding('utf8');
    socket.on('data', (chunk: string) => this.onData(chunk));
    socket.on('close', () => {
      for (const { reject } of this.waiting.values()) reject(new Error('test host connection closed'));
      this.waiting.clear();
    });
  }

  static open(socketPath: string): Promise<HostConnection> {
    return new Promise((resolve, reject) => {
      const socket = connect(socketPath);
      socket.once('connect', () => resolve(new HostConnection(socket)));
      socket.once('error', reject);
    });
  }

  request(message: Record<string, unknown>, timeoutMs: number): Promise<unknown> {
    const id = ++this.nextId;
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.waiting.delete(id);
        reject(new Error(`no answer from the shell in ${timeoutMs} ms`));
      }, timeoutMs);
      this.waiting.set(id, {
        resolve: (v) => (clearTimeout(timer), resolve(v)),
        reject: (e) => (clearTimeout(timer), reject(e)),
      });
      this.socket.write(JSON.stringify({ ...message, id }) + '\n');
    });
  }

  close(): void {
    this.socket.destroy();
  }

  private onData(chunk: string): void {
    this.buffer += chunk;
    let newline: number;
    while ((newline = this.buffer.indexOf('\n')) >= 0) {
      const reply = JSON.parse(this.buffer.slice(0, newline)) as { id: number; ok: boolean; value?: unknown; error?: string };
      this.buffer = this.buffer.slice(newline + 1);
      const entry = this.waiting.get(reply.id);
      this.waiting.delete(reply.id);
      if (!entry) continue;
      if (reply.ok) entry.resolve(reply.value);
      else entry.reject(new Error(`page error: ${reply.error}`));
    }
  }
}

export async function startShell(options: ShellOptions = {}): Promise<ShellHandle> {
  if (!existsSync(TEST_SHELL)) throw new Error(`${TEST_SHELL} is missing: build it with \`make shell\``);
  const sandbox = mkdtempSync(path.join(tmpdir(), 'wexachat-shell-'));
  const dirs = {
    root: sandbox,
    config: path.join(sandbox, 'config'),
    data: path.join(sandbox, 'data'),
    runtime: path.join(sandbox, 'runtime'),
  };
  for (const dir of ['home', 'config', 'data', 'cache']) mkdirSync(path.join(sandbox, dir));
  mkdirSync(dirs.runtime, { mode: 0o700 });
  for (const [file, content] of Object.entries(options.files ?? {})) {
    mkdirSync(path.dirname(path.join(sandbox, file)), { recursive: true });
    writeFileSync(path.join(sandbox, file), content);
  }
  const xvfb = await startXvfb();
  const hostSocket = path.join(dirs.runtime, 'test-host.sock');
  const env: NodeJS.ProcessEnv = {
    PATH: process.env.PATH,
    HOME: path.join(sandbox, 'home'),
    XDG_CONFIG_HOME: dirs.config,
    XDG_DATA_HOME: dirs.data,
    XDG_CACHE_HOME: path.join(sandbox, 'cache'),
    XDG_RUNTIME_DIR: dirs.runtime,
    DISPLAY: xvfb.display,
    GDK_BACKEND: 'x11',
    LANG: 'C.UTF-8',
    DBUS_SESSION_BUS_ADDRESS: 'disabled:',
    NO_AT_BRIDGE: '1',
    WEXACHAT_TEST_HOST_SOCKET: hostSocket,
    ...options.env,
  };

  let shell: ChildProcess;
  let host: HostConnection | null = null;
  let stderr = '';
  let startedAt = 0;

  const launch = async () => {
    stderr = '';
    startedAt = performance.timeOrigin + performance.now();
    shell = spawn(TEST_SHELL, [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
    shell.stderr?.on('data', (chunk: Buffer) => (stderr += chunk.toString()));
    const deadline = Date.now() + (options.readyTimeout ?? 60_000);
    while (!host) {
      if (shell.exitCode !== null) throw new Error(`the shell exited (${shell.exitCode}): ${stderr}`);
      if (Date.now() > deadline) throw new Error(`the shell's test host did not come up: ${stderr}`);
      host = await HostConnection.open(hostSocket).catch(() => null);
      if (!host) await sleep(50);
    }
    const ready = "return document.readyState === 'complete' && typeof window.__WEXACHAT__ === 'object'";
    while ((await host.request({ eval: ready }, 30_000)) !== true) {
      if (Date.now() > deadline) throw new Error('the page did not load');
      await sleep(50);
    }
  };

  const quit = async () => {
    host?.close();
    host = null;
    const tree = shell.pid ? processTree(shell.pid).slice(1) : [];
    await stopProcess(shell, 15_000);
    await waitGone(tree, 10_000);
  };

  await launch();

  return {
    dirs,
    display: xvfb.display,
    evaluate: async <T>(body: string, timeoutMs = 30_000) => {
      if (!host) throw new Error('the shell is not running');
      return (await host.request({ eval: body }, timeoutMs)) as T;
    },
    window: async () => {
      if (!host) throw new Error('the shell is not running');
      return (await host.request({ window: true }, 10_000)) as WindowState;
    },
    restart: async () => {
      await quit();
      await launch();
    },
    close: async () => {
      await quit();
      await stopProcess(xvfb.process, 5_000);
      rmSync(sandbox, { recursive: true, force: true });
    },
    stderr: () => stderr,
    pid: () => shell.pid ?? -1,
    startedAt: () => startedAt,
  };
}

/** Reads a file of the sandbox, or null when it does not exist. */
export function readSandboxFile(handle: ShellHandle, file: string): string | null {
  const full = path.join(handle.dirs.root, file);
  return existsSync(full) ? readFileSync(full, 'utf8') : null;
}
