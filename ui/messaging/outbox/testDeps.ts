// Test doubles for the outbox: requests that the test settles by hand, and a record of effects.
import type { MessageRecord } from '../../core/records/messages';
import type { OutboxDeps } from './outbox';
import type { SendFailure } from './sendErrors';
import type { MessageBody } from './types';

export interface Deferred<T> {
  promise: Promise<T>;
  resolve(value: T): void;
  reject(error: unknown): void;
}

export function deferred<T>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

export interface Call<T> {
  args: T;
  answer: Deferred<unknown>;
}

export function fakeDeps() {
  const posts: Call<{ conversationId: number; body: MessageBody }>[] = [];
  const images: Call<File>[] = [];
  const voices: Call<File>[] = [];
  const stored: MessageRecord[] = [];
  const failures: SendFailure[] = [];
  const revoked: string[] = [];
  const timers: Array<() => void> = [];
  let urlCounter = 0;
  let nonceCounter = 0;
  let clock = Date.UTC(2024, 4, 1, 8, 0, 0);
  const call = <T,>(list: Call<T>[], args: T) => {
    const answer = deferred<unknown>();
    list.push({ args, answer });
    return answer.promise;
  };
  const deps: OutboxDeps = {
    uploadImage: (file) => call(images, file),
    uploadVoice: (file) => call(voices, file),
    postMessage: (conversationId, body) => call(posts, { conversationId, body }),
    stored: (message) => stored.push(message),
    failed: (failure) => failures.push(failure),
    senderFields: () => ({ sender_display_name: '群里的名字' }),
    createObjectUrl: () => `blob:local/${++urlCounter}`,
    revokeObjectUrl: (url) => revoked.push(url),
    now: () => clock,
    later: (callback) => timers.push(callback),
    makeNonce: () => `cnonce${++nonceCounter}`,
  };
  return {
    deps,
    posts,
    images,
    voices,
    stored,
    failures,
    revoked,
    timers,
    advance(ms: number) {
      clock += ms;
    },
  };
}

/** Lets queued promise callbacks run. */
export async function settle(): Promise<void> {
  for (let i = 0; i < 10; i += 1) await Promise.resolve();
}

export function serverCopy(id: number, conversationId: number, fields: Record<string, unknown> = {}): MessageRecord {
  return { id, conversation_id: conversationId, content: 'x', type: 'text', sender_id: 7, created_at: '2024-05-01T08:00:01Z', ...fields };
}
