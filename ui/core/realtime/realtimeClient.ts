import { RealtimeConnection, type RealtimeState } from './connection';
import type { RealtimeDeps, RealtimeSession } from './deps';

/**
 * Keeps exactly one connection for the signed-in session: a new token or user id replaces it,
 * no token tears it down.
 */
export class RealtimeClient {
  private connection: RealtimeConnection | null = null;

  constructor(private readonly deps: RealtimeDeps) {}

  setSession(session: RealtimeSession | null): void {
    const current = this.connection?.session;
    const wanted = session && session.token ? session : null;
    if (current && wanted && current.token === wanted.token && current.userId === wanted.userId) return;
    this.connection?.teardown();
    this.connection = null;
    if (!wanted) return;
    this.connection = new RealtimeConnection(this.deps, { token: wanted.token, userId: wanted.userId });
    this.connection.start();
  }

  /** True when the frame was handed to an open socket. */
  send(frame: object): boolean {
    return this.connection?.send(frame) ?? false;
  }

  /** The read-elsewhere value of a conversation: the highest own read mark from another device. */
  readElsewhere(conversationId: number): number | undefined {
    return this.connection?.readElsewhere(conversationId);
  }

  get state(): RealtimeState {
    return this.connection?.state ?? 'down';
  }
}
