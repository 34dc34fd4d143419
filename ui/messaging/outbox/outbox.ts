// The outbox: pending copies of own messages, their uploads and posts (in send order per
// conversation), reconciliation with the server copy, failures and retries. In memory only.
import { isMessageRecord, type MessageRecord } from '../../core/records/messages';
import type { Message, User } from '../../core/records/types';
import type { PendingSource } from '../timeline/pendingSource';
import { finalBody, optimisticMessage, type SenderFields } from './messageBuild';
import { sendFailure, SEND_TEXTS, type SendFailure } from './sendErrors';
import type { MessageBody, OutboxEntry, SendRequest, UploadedMedia } from './types';

/** How long a reconciled entry stays before it is dropped. */
export const SENT_LINGER_MS = 3000;

export interface OutboxDeps {
  uploadImage(file: File): Promise<unknown>;
  uploadVoice(file: File): Promise<unknown>;
  postMessage(conversationId: number, body: MessageBody): Promise<unknown>;
  /** The stored message goes into the conversation's message cache and the list. */
  stored(message: MessageRecord): void;
  /** Reports a failure (notice, mute state). */
  failed(failure: SendFailure, error: unknown): void;
  senderFields(conversationId: number, userId: number | null): SenderFields | undefined;
  createObjectUrl(file: Blob): string;
  revokeObjectUrl(url: string): void;
  now(): number;
  later(callback: () => void, ms: number): void;
  makeNonce(): string;
}

const NO_ENTRIES: readonly OutboxEntry[] = Object.freeze([]);

/** An upload answer without an address cannot be sent. */
class UnusableAnswer extends Error {}

function uploadedUrl(answer: unknown): string {
  const url = (answer as { url?: unknown } | null)?.url;
  if (typeof url !== 'string' || url.trim() === '') throw new UnusableAnswer(SEND_TEXTS.fallback);
  return url;
}

function uploadedType(answer: unknown): string | null {
  const type = (answer as { content_type?: unknown } | null)?.content_type;
  return typeof type === 'string' && type !== '' ? type : null;
}

export class Outbox implements PendingSource {
  private lists = new Map<number, readonly OutboxEntry[]>();
  private listeners = new Set<() => void>();
  private tails = new Map<number, Promise<void>>();
  /** The attempt each entry's current run belongs to; a discarded entry has none. */
  private attempts = new Map<string, number>();
  private attemptCounter = 0;
  private lastId = 0;
  private serverToNonce = new Map<number, string>();
  private uploadedToLocal = new Map<string, string>();

  constructor(private readonly deps: OutboxDeps) {}

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  pending(conversationId: number): readonly OutboxEntry[] {
    return this.lists.get(conversationId) ?? NO_ENTRIES;
  }

  nonceForServerId(messageId: number): string | undefined {
    return this.serverToNonce.get(messageId);
  }

  localPreviewOf(address: string): string | undefined {
    return this.uploadedToLocal.get(address);
  }

  send(conversationId: number, currentUser: User, request: SendRequest): void {
    const { deps } = this;
    const nonce = deps.makeNonce();
    const media = request.voiceFile ? [request.voiceFile] : [...(request.files ?? [])];
    const localUrls = media.map((file) => deps.createObjectUrl(file));
    const now = deps.now();
    this.lastId -= 1;
    const userId = typeof currentUser.id === 'number' ? currentUser.id : null;
    const entry: OutboxEntry = {
      nonce,
      conversationId,
      message: optimisticMessage({
        id: this.lastId,
        conversationId,
        user: currentUser,
        nonce,
        request,
        localUrls,
        createdAt: new Date(now).toISOString(),
        senderFields: deps.senderFields(conversationId, userId),
      }),
      status: 'sending',
      error: null,
      variables: request,
      localUrls,
      uploaded: null,
      serverId: null,
      startedAt: now,
    };
    this.setList(conversationId, [...this.pending(conversationId), entry]);
    this.start(entry);
  }

  retry(conversationId: number, nonce: string): void {
    const entry = this.find(conversationId, nonce);
    if (!entry || entry.status !== 'failed') return;
    const now = this.deps.now();
    const restarted: OutboxEntry = {
      ...entry,
      status: 'sending',
      error: null,
      startedAt: now,
      message: { ...entry.message, created_at: new Date(now).toISOString() },
    };
    this.setList(conversationId, [...this.pending(conversationId).filter((e) => e.nonce !== nonce), restarted]);
    this.start(restarted);
  }

  discard(conversationId: number, nonce: string): void {
    const entry = this.find(conversationId, nonce);
    if (!entry || entry.serverId !== null) return;
    this.attempts.delete(nonce);
    this.remove(conversationId, nonce);
    for (const url of entry.localUrls) this.deps.revokeObjectUrl(url);
  }

  /** The server copy of a pending entry is known (answer or echo); the first call completes it. */
  reconcile(message: Message): void {
    if (!isMessageRecord(message) || typeof message.client_nonce !== 'string') return;
    const entry = this.find(message.conversation_id, message.client_nonce);
    if (!entry || entry.serverId !== null) return;
    this.serverToNonce.set(message.id, entry.nonce);
    if (!entry.variables.voiceFile && entry.uploaded) {
      entry.uploaded.urls.forEach((url, index) => {
        const local = entry.localUrls[index];
        if (local) this.uploadedToLocal.set(url, local);
      });
    }
    this.attempts.delete(entry.nonce);
    this.update(entry.conversationId, entry.nonce, { serverId: message.id, status: 'sent', error: null });
    this.deps.later(() => this.remove(entry.conversationId, entry.nonce), SENT_LINGER_MS);
  }

  /** Forgets everything (sign-out); local addresses are released. */
  clear(): void {
    for (const list of this.lists.values()) for (const entry of list) for (const url of entry.localUrls) this.deps.revokeObjectUrl(url);
    this.lists.clear();
    this.attempts.clear();
    this.tails.clear();
    this.serverToNonce.clear();
    this.uploadedToLocal.clear();
    this.notify();
  }

  private start(entry: OutboxEntry): void {
    const attempt = ++this.attemptCounter;
    this.attempts.set(entry.nonce, attempt);
    const previous = this.tails.get(entry.conversationId) ?? Promise.resolve();
    const run = this.run(entry.conversationId, entry.nonce, attempt, previous);
    this.tails.set(entry.conversationId, run);
    void run.then(() => {
      if (this.tails.get(entry.conversationId) === run) this.tails.delete(entry.conversationId);
    });
  }

  private isCurrent(nonce: string, attempt: number): boolean {
    return this.attempts.get(nonce) === attempt;
  }

  /** Uploads start at once; the post waits for the previous send of the conversation. Never rejects. */
  private async run(conversationId: number, nonce: string, attempt: number, previous: Promise<void>): Promise<void> {
    const [uploaded] = await Promise.all([this.upload(conversationId, nonce, attempt), previous]);
    if (!uploaded || !this.isCurrent(nonce, attempt)) return;
    const entry = this.find(conversationId, nonce);
    if (!entry || entry.status !== 'sending') return;
    let answer: unknown;
    try {
      answer = await this.deps.postMessage(conversationId, finalBody(entry.variables, entry.uploaded, nonce));
      if (!isMessageRecord(answer)) throw new UnusableAnswer(SEND_TEXTS.fallback);
    } catch (error) {
      this.fail(conversationId, nonce, attempt, error);
      return;
    }
    this.deps.stored(answer);
    this.reconcile({ ...answer, client_nonce: nonce });
  }

  private async upload(conversationId: number, nonce: string, attempt: number): Promise<boolean> {
    const entry = this.find(conversationId, nonce);
    if (!entry) return false;
    if (entry.uploaded) return true;
    const { variables } = entry;
    let media: UploadedMedia | null = null;
    try {
      if (variables.voiceFile) {
        const answer = await this.deps.uploadVoice(variables.voiceFile);
        media = { urls: [uploadedUrl(answer)], contentType: uploadedType(answer) };
      } else if ((variables.files?.length ?? 0) > 0) {
        const answers = await Promise.all(variables.files!.map((file) => this.deps.uploadImage(file)));
        media = { urls: answers.map(uploadedUrl), contentType: null };
      }
    } catch (error) {
      this.fail(conversationId, nonce, attempt, error);
      return false;
    }
    if (media && this.find(conversationId, nonce)) this.update(conversationId, nonce, { uploaded: media });
    return true;
  }

  private fail(conversationId: number, nonce: string, attempt: number, error: unknown): void {
    if (!this.isCurrent(nonce, attempt)) return;
    const entry = this.find(conversationId, nonce);
    if (!entry || entry.status !== 'sending') return;
    this.attempts.delete(nonce);
    const failure = sendFailure(error);
    this.update(conversationId, nonce, { status: 'failed', error: failure.text });
    this.deps.failed(failure, error);
  }

  private find(conversationId: number, nonce: string): OutboxEntry | undefined {
    return this.pending(conversationId).find((entry) => entry.nonce === nonce);
  }

  private update(conversationId: number, nonce: string, patch: Partial<OutboxEntry>): void {
    this.setList(
      conversationId,
      this.pending(conversationId).map((entry) => (entry.nonce === nonce ? { ...entry, ...patch } : entry)),
    );
  }

  private remove(conversationId: number, nonce: string): void {
    const list = this.pending(conversationId);
    if (!list.some((entry) => entry.nonce === nonce)) return;
    this.setList(conversationId, list.filter((entry) => entry.nonce !== nonce));
  }

  private setList(conversationId: number, list: readonly OutboxEntry[]): void {
    if (list.length === 0) this.lists.delete(conversationId);
    else this.lists.set(conversationId, list);
    this.notify();
  }

  private notify(): void {
    for (const listener of [...this.listeners]) listener();
  }
}
