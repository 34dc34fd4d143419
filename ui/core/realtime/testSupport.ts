// Test doubles for the live connection: a hand-driven clock and a loopback WebSocket server.
import { once } from 'node:events';
import type { AddressInfo } from 'node:net';
import { QueryClient } from '@tanstack/react-query';
import { WebSocket as WsClient, WebSocketServer, type WebSocket as WsSocket } from 'ws';
import type { RealtimeDeps, RealtimeSignals, RealtimeSocket, RealtimeStoreAccess } from './deps';
import { RealtimeEventBus } from './eventBus';
import type { RealtimeEvent } from './eventTypes';
import { RealtimeHooks } from './hooks';
import { realtimeSocketUrl } from './socketAddress';
import type { RealtimeTimers } from './timers';

interface ManualTimer {
  id: number;
  due: number;
  delay: number;
  repeat: boolean;
  callback: () => void;
}

/** Timers that fire only when the test advances the clock. */
export class ManualTimers implements RealtimeTimers {
  now = 0;
  private nextId = 1;
  private timers = new Map<number, ManualTimer>();

  setTimeout(callback: () => void, ms: number): unknown {
    return this.add(callback, ms, false);
  }
  setInterval(callback: () => void, ms: number): unknown {
    return this.add(callback, ms, true);
  }
  clearTimeout(handle: unknown): void {
    this.timers.delete(handle as number);
  }
  clearInterval(handle: unknown): void {
    this.timers.delete(handle as number);
  }

  /** Delays of the pending one-shot timers, in the order they were set. */
  pendingTimeouts(): number[] {
    return [...this.timers.values()].filter((timer) => !timer.repeat).map((timer) => timer.delay);
  }

  get pendingCount(): number {
    return this.timers.size;
  }

  advance(ms: number): void {
    const end = this.now + ms;
    for (;;) {
      const next = [...this.timers.values()].filter((timer) => timer.due <= end).sort((a, b) => a.due - b.due || a.id - b.id)[0];
      if (!next) break;
      this.now = next.due;
      if (next.repeat) next.due += next.delay;
      else this.timers.delete(next.id);
      next.callback();
    }
    this.now = end;
  }

  private add(callback: () => void, ms: number, repeat: boolean): number {
    const id = this.nextId++;
    const delay = Math.max(0, ms);
    this.timers.set(id, { id, due: this.now + delay, delay, repeat, callback });
    return id;
  }
}

/** A connection as the loopback server sees it. */
export class ServerSide {
  readonly frames: string[] = [];
  closed = false;
  private waiters: Array<() => void> = [];

  constructor(
    readonly socket: WsSocket,
    readonly url: string,
  ) {
    socket.on('message', (data, isBinary) => {
      if (!isBinary) this.frames.push(data.toString());
      this.wake();
    });
    socket.on('close', () => {
      this.closed = true;
      this.wake();
    });
  }

  send(frame: unknown): void {
    this.socket.send(typeof frame === 'string' ? frame : JSON.stringify(frame));
  }

  sendEvent(type: string, data: unknown): void {
    this.send({ type, data });
  }

  async waitForFrames(count: number): Promise<string[]> {
    await this.until(() => this.frames.length >= count);
    return this.frames;
  }

  async waitForClose(): Promise<void> {
    await this.until(() => this.closed);
  }

  private async until(condition: () => boolean): Promise<void> {
    while (!condition()) await new Promise<void>((resolve) => this.waiters.push(resolve));
  }

  private wake(): void {
    const waiters = this.waiters;
    this.waiters = [];
    for (const wake of waiters) wake();
  }
}

/** A WebSocket server on 127.0.0.1 with a free port. */
export class LoopbackServer {
  readonly connections: ServerSide[] = [];
  /** While set, handshakes are refused (the client sees a failed connection). */
  refuse = false;
  private waiters: Array<() => void> = [];

  private constructor(private readonly server: WebSocketServer) {
    server.on('connection', (socket, request) => {
      this.connections.push(new ServerSide(socket, request.url ?? ''));
      const waiters = this.waiters;
      this.waiters = [];
      for (const wake of waiters) wake();
    });
  }

  static async start(): Promise<LoopbackServer> {
    let self: LoopbackServer | null = null;
    const server = new WebSocketServer({
      host: '127.0.0.1',
      port: 0,
      verifyClient: () => !self?.refuse,
    });
    self = new LoopbackServer(server);
    await once(server, 'listening');
    return self;
  }

  get url(): string {
    return `ws://127.0.0.1:${(this.server.address() as AddressInfo).port}/ws`;
  }

  async waitForConnection(count = this.connections.length + 1): Promise<ServerSide> {
    while (this.connections.length < count) await new Promise<void>((resolve) => this.waiters.push(resolve));
    return this.connections[count - 1];
  }

  async close(): Promise<void> {
    for (const client of this.server.clients) client.terminate();
    await new Promise<void>((resolve) => this.server.close(() => resolve()));
  }
}

/** Manually fired network and visibility notices. */
export class ManualSignals implements RealtimeSignals {
  private online = new Set<() => void>();
  private visible = new Set<() => void>();

  onOnline(callback: () => void): () => void {
    this.online.add(callback);
    return () => this.online.delete(callback);
  }
  onVisible(callback: () => void): () => void {
    this.visible.add(callback);
    return () => this.visible.delete(callback);
  }
  fireOnline(): void {
    for (const callback of [...this.online]) callback();
  }
  fireVisible(): void {
    for (const callback of [...this.visible]) callback();
  }
  get listenerCount(): number {
    return this.online.size + this.visible.size;
  }
}

export interface FakeStore extends RealtimeStoreAccess {
  activeConversationId: number | null;
  visibleConversationId: number | null;
  suspension: unknown;
  onlineCount: number;
  mute: { until: string | null; reason: string | null } | null;
}

export function fakeStore(): FakeStore {
  const store: FakeStore = {
    activeConversationId: null,
    visibleConversationId: null,
    suspension: null,
    onlineCount: 0,
    mute: null,
    getActiveConversationId: () => store.activeConversationId,
    getVisibleConversationId: () => store.visibleConversationId,
    clearActiveConversation: () => {
      store.activeConversationId = null;
    },
    setAccountSuspension: (suspension) => {
      store.suspension = suspension;
    },
    setOnlineCount: (count) => {
      store.onlineCount = Math.max(0, Math.floor(count));
    },
    setMuteState: (until, reason) => {
      store.mute = { until, reason };
    },
  };
  return store;
}

export interface TestDeps extends RealtimeDeps {
  timers: ManualTimers;
  signals: ManualSignals;
  store: FakeStore;
  /** Every event that reached the bus. */
  delivered: RealtimeEvent[];
  /** Errors thrown by subscribers or feature hooks. */
  hookErrors: unknown[];
  setRandom(value: number): void;
}

export function testDeps(wsUrl = 'ws://127.0.0.1:9/ws'): TestDeps {
  const timers = new ManualTimers();
  const hookErrors: unknown[] = [];
  const delivered: RealtimeEvent[] = [];
  const bus = new RealtimeEventBus((error) => hookErrors.push(error));
  bus.subscribe((event) => delivered.push(event));
  let random = 0.5;
  return {
    socketUrl: (token) => realtimeSocketUrl(wsUrl, token),
    createSocket: (url) => new WsClient(url) as unknown as RealtimeSocket,
    queryClient: new QueryClient({ defaultOptions: { queries: { retry: false, gcTime: Infinity } } }),
    store: fakeStore(),
    timers,
    now: () => new Date(Date.UTC(2024, 4, 1) + timers.now),
    random: () => random,
    signals: new ManualSignals(),
    bus,
    hooks: new RealtimeHooks((error) => hookErrors.push(error)),
    delivered,
    hookErrors,
    setRandom: (value) => {
      random = value;
    },
  };
}

/** Polls until the condition holds (real time; the socket I/O is real). */
export async function eventually(condition: () => boolean, timeoutMs = 10_000): Promise<void> {
  const start = Date.now();
  while (!condition()) {
    if (Date.now() - start > timeoutMs) throw new Error('condition not met in time');
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
}
