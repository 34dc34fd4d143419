import { reconnectDelay } from './backoff';
import { realtimeKeys } from './cacheKeys';
import { invalidate } from './cacheUpdates';
import { handleRealtimeEvent } from './centralHandler';
import { CoalescedReloads } from './coalescedReloads';
import { HEARTBEAT_INTERVAL_MS, POLICY_CLOSE_CODE, PONG_TIMEOUT_MS } from './constants';
import { decodeFrame, PING_FRAME } from './decodeFrame';
import { SOCKET_CONNECTING, SOCKET_OPEN, type RealtimeDeps, type RealtimeSession, type RealtimeSocket } from './deps';
import { createHandlerContext, type CentralHandlerContext } from './handlerContext';

export type RealtimeState = 'down' | 'connecting' | 'open' | 'waiting';

const ignore = () => {};

/**
 * One signed-in session's live connection: opens the socket, keeps it alive with heartbeats,
 * reconnects with back-off, and feeds every event of the current socket to the central
 * handler. Torn down for good on sign-out or a change of token or user.
 */
export class RealtimeConnection {
  private socket: RealtimeSocket | null = null;
  private tornDown = false;
  private started = false;
  private attempt = 0;
  private openedBefore = false;
  private reconnectTimer: unknown = null;
  private heartbeatTimer: unknown = null;
  private pongTimer: unknown = null;
  private readonly reloads: CoalescedReloads;
  private readonly context: CentralHandlerContext;
  private unsubscribeSignals: Array<() => void> = [];

  constructor(
    private readonly deps: RealtimeDeps,
    readonly session: RealtimeSession,
  ) {
    this.reloads = new CoalescedReloads(deps.timers);
    this.context = createHandlerContext(deps, session.userId, this.reloads);
  }

  start(): void {
    if (this.started || this.tornDown) return;
    this.started = true;
    this.unsubscribeSignals = [
      this.deps.signals.onOnline(() => this.reconnectNow()),
      this.deps.signals.onVisible(() => this.reconnectNow()),
    ];
    this.connect();
  }

  teardown(): void {
    if (this.tornDown) return;
    this.tornDown = true;
    for (const unsubscribe of this.unsubscribeSignals) unsubscribe();
    this.unsubscribeSignals = [];
    this.cancelReconnect();
    this.stopHeartbeat();
    this.reloads.cancelAll();
    const socket = this.socket;
    this.socket = null;
    if (socket) this.closeQuietly(socket);
    this.context.readMarks.clear();
    this.context.recentMessages.clear();
  }

  get state(): RealtimeState {
    if (this.tornDown || !this.started) return 'down';
    if (this.socket?.readyState === SOCKET_OPEN) return 'open';
    if (this.socket?.readyState === SOCKET_CONNECTING) return 'connecting';
    return 'waiting';
  }

  /** Hands a JSON frame to the open socket; frames are never queued. */
  send(frame: object): boolean {
    const socket = this.socket;
    if (this.tornDown || !socket || socket.readyState !== SOCKET_OPEN) return false;
    try {
      socket.send(JSON.stringify(frame));
      return true;
    } catch {
      return false;
    }
  }

  /** The highest own read mark that arrived from another device, if any. */
  readElsewhere(conversationId: number): number | undefined {
    return this.context.readMarks.get(conversationId);
  }

  private connect(): void {
    if (this.tornDown) return;
    const current = this.socket;
    if (current && (current.readyState === SOCKET_OPEN || current.readyState === SOCKET_CONNECTING)) return;
    let socket: RealtimeSocket;
    try {
      socket = this.deps.createSocket(this.deps.socketUrl(this.session.token));
    } catch {
      this.socket = null;
      this.scheduleReconnect();
      return;
    }
    this.socket = socket;
    socket.onopen = () => this.handleOpen(socket);
    socket.onmessage = (event) => {
      if (socket === this.socket) this.handleFrame(event.data);
    };
    socket.onerror = () => this.dropSocket(socket);
    socket.onclose = (event) => {
      if (socket === this.socket) this.handleClosed(event.code);
    };
  }

  private handleOpen(socket: RealtimeSocket): void {
    if (socket !== this.socket || this.tornDown) {
      this.closeQuietly(socket);
      return;
    }
    // Any open after the first is a return from a gap in which events may have been missed.
    const isReconnection = this.attempt > 0 || this.openedBefore;
    this.attempt = 0;
    this.openedBefore = true;
    this.deps.hooks.connectionOpened.run();
    this.startHeartbeat();
    if (isReconnection) this.resynchronise();
  }

  private handleFrame(frame: unknown): void {
    const decoded = decodeFrame(frame, this.deps.now());
    if (!decoded) return;
    if (decoded.kind === 'pong') {
      this.clearPongTimer();
      return;
    }
    handleRealtimeEvent(decoded.event, this.context);
  }

  /** Error, failed ping or missed pong: the socket is closed and counts as closed at once. */
  private dropSocket(socket: RealtimeSocket): void {
    if (socket !== this.socket) return;
    this.closeQuietly(socket);
    this.handleClosed(undefined);
  }

  private handleClosed(code: number | undefined): void {
    this.stopHeartbeat();
    this.socket = null;
    if (this.tornDown || code === POLICY_CLOSE_CODE) return;
    this.scheduleReconnect();
  }

  private closeQuietly(socket: RealtimeSocket): void {
    // Late events of an abandoned socket must reach no one; no-ops rather than null keep
    // socket implementations that insist on an error listener satisfied.
    socket.onopen = ignore;
    socket.onmessage = ignore;
    socket.onclose = ignore;
    socket.onerror = ignore;
    try {
      socket.close();
    } catch {
      // Already closed or never opened.
    }
  }

  private scheduleReconnect(): void {
    if (this.tornDown || this.reconnectTimer !== null) return;
    const delay = reconnectDelay(this.attempt, this.deps.random);
    this.attempt += 1;
    this.reconnectTimer = this.deps.timers.setTimeout(() => {
      this.reconnectTimer = null;
      this.connect();
    }, delay);
  }

  private cancelReconnect(): void {
    if (this.reconnectTimer === null) return;
    this.deps.timers.clearTimeout(this.reconnectTimer);
    this.reconnectTimer = null;
  }

  /** The network is back or the page became visible: try now instead of waiting. */
  private reconnectNow(): void {
    if (this.tornDown) return;
    const current = this.socket;
    if (current && (current.readyState === SOCKET_OPEN || current.readyState === SOCKET_CONNECTING)) return;
    this.cancelReconnect();
    this.connect();
  }

  private startHeartbeat(): void {
    this.stopHeartbeat();
    this.heartbeatTimer = this.deps.timers.setInterval(() => this.beat(), HEARTBEAT_INTERVAL_MS);
  }

  private beat(): void {
    const socket = this.socket;
    if (!socket || socket.readyState !== SOCKET_OPEN) return;
    try {
      socket.send(PING_FRAME);
    } catch {
      this.dropSocket(socket);
      return;
    }
    this.clearPongTimer();
    this.pongTimer = this.deps.timers.setTimeout(() => {
      this.pongTimer = null;
      this.dropSocket(socket);
    }, PONG_TIMEOUT_MS);
  }

  private clearPongTimer(): void {
    if (this.pongTimer === null) return;
    this.deps.timers.clearTimeout(this.pongTimer);
    this.pongTimer = null;
  }

  private stopHeartbeat(): void {
    if (this.heartbeatTimer !== null) this.deps.timers.clearInterval(this.heartbeatTimer);
    this.heartbeatTimer = null;
    this.clearPongTimer();
  }

  private resynchronise(): void {
    const { queryClient } = this.deps;
    this.reloads.cancelAll();
    this.context.recentMessages.clear();
    this.context.readMarks.clear();
    invalidate(queryClient, realtimeKeys.conversations(), true);
    invalidate(queryClient, realtimeKeys.friendRequests());
    invalidate(queryClient, realtimeKeys.groupJoinRequests());
    invalidate(queryClient, realtimeKeys.notifications());
    const activeId = this.deps.store.getActiveConversationId();
    if (activeId !== null) void queryClient.resetQueries({ queryKey: realtimeKeys.messages(activeId) });
    this.deps.hooks.resynchronised.run(queryClient);
  }
}
