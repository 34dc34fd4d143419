// Live sessions by user, and delivery of catalogue events to every session of the users concerned.
import WebSocket from 'ws';

export class RealtimeHub {
  private readonly sockets = new Map<number, Set<WebSocket>>();
  private readonly waiters = new Map<number, Array<() => void>>();

  /** Registers a socket; true when it is the user's first (the user came online). */
  add(userId: number, socket: WebSocket): boolean {
    let set = this.sockets.get(userId);
    const first = !set;
    if (!set) {
      set = new Set();
      this.sockets.set(userId, set);
    }
    set.add(socket);
    const waiting = this.waiters.get(userId);
    this.waiters.delete(userId);
    for (const resolve of waiting ?? []) resolve();
    return first;
  }

  /** Resolves when the next session of the user registers (for tests that must not race the socket). */
  nextSession(userId: number): Promise<void> {
    return new Promise((resolve) => {
      const list = this.waiters.get(userId) ?? [];
      list.push(resolve);
      this.waiters.set(userId, list);
    });
  }

  /** Forgets a socket; true when it was the user's last (the user went offline). */
  remove(userId: number, socket: WebSocket): boolean {
    const set = this.sockets.get(userId);
    if (!set?.delete(socket)) return false;
    if (set.size > 0) return false;
    this.sockets.delete(userId);
    return true;
  }

  isOnline(userId: number): boolean {
    return this.sockets.has(userId);
  }

  onlineCount(): number {
    return this.sockets.size;
  }

  onlineUserIds(): number[] {
    return [...this.sockets.keys()];
  }

  /** Sends one event to every open session of each user (each user once). */
  emit(userIds: Iterable<number>, type: string, data: unknown): void {
    const frame = JSON.stringify({ type, data });
    for (const userId of new Set(userIds)) {
      for (const socket of this.sockets.get(userId) ?? []) {
        if (socket.readyState === WebSocket.OPEN) socket.send(frame);
      }
    }
  }

  /** Sends one event to every open session. */
  broadcast(type: string, data: unknown): void {
    this.emit(this.sockets.keys(), type, data);
  }

  /** Closes every session of a user with the given close code. */
  disconnect(userId: number, code: number, reason: string): void {
    for (const socket of this.sockets.get(userId) ?? []) socket.close(code, reason);
  }

  closeAll(): void {
    for (const set of this.sockets.values()) for (const socket of set) socket.terminate();
    this.sockets.clear();
  }
}
