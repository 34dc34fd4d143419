// What the composer hands to the outbox and what the outbox keeps per message being sent.
import type { PendingEntry } from '../timeline/pendingSource';

export type SendType = 'text' | 'image' | 'voice';

/** One finished message from the composer (or a sticker, or a "+1" repeat). */
export interface SendRequest {
  /** Text with trailing white space removed, or "" for voice and picture-only messages. */
  content: string;
  type: SendType;
  /** `quote`, `mentions`, `mention_all`, sticker keys; absent when empty. */
  metadata?: Record<string, unknown>;
  /** Staged pictures, at most 9, in order. */
  files?: readonly File[];
  voiceFile?: File;
  voiceDurationMs?: number;
  /** 28 values in 0..1. */
  voiceWaveform?: readonly number[];
}

/** Server addresses of the uploaded media; kept across retries so nothing is uploaded twice. */
export interface UploadedMedia {
  urls: string[];
  /** The stored content type of a voice clip. */
  contentType: string | null;
}

export interface OutboxEntry extends PendingEntry {
  variables: SendRequest;
  /** Local object addresses of the picture or voice files, in order. */
  localUrls: string[];
  uploaded: UploadedMedia | null;
}

/** The body of `POST /conversations/{id}/messages`. */
export interface MessageBody {
  content: string;
  type: SendType;
  metadata?: Record<string, unknown>;
  client_nonce: string;
}
