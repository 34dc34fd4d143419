// The optimistic copy shown while sending, and the body finally posted once media are uploaded.
import type { Message, User } from '../../core/records/types';
import type { MessageBody, SendRequest, UploadedMedia } from './types';

/** Group name, tag and level of the sender as the newest own message shows them. */
export type SenderFields = Pick<Message, 'sender_display_name' | 'sender_title' | 'sender_level'>;

function withMetadata(base: Record<string, unknown> | undefined, extra: Record<string, unknown>): Record<string, unknown> | undefined {
  const merged = { ...(base ?? {}), ...extra };
  return Object.keys(merged).length > 0 ? merged : undefined;
}

function voiceMetadata(request: SendRequest, contentType: string | null) {
  return {
    duration_ms: Math.max(0, Math.round(request.voiceDurationMs ?? 0)),
    content_type: contentType || request.voiceFile?.type || null,
    size: request.voiceFile?.size ?? 0,
    waveform: [...(request.voiceWaveform ?? [])],
  };
}

function isSinglePicture(request: SendRequest, count: number): boolean {
  return count === 1 && request.type === 'image' && request.content.trim() === '';
}

export interface OptimisticInput {
  id: number;
  conversationId: number;
  user: User;
  nonce: string;
  request: SendRequest;
  localUrls: readonly string[];
  createdAt: string;
  senderFields?: SenderFields;
}

/** The pending row's record: negative id, the nonce, local addresses for the media. */
export function optimisticMessage(input: OptimisticInput): Message {
  const { request, localUrls } = input;
  const base: Message = {
    id: input.id,
    conversation_id: input.conversationId,
    sender_id: typeof input.user.id === 'number' ? input.user.id : null,
    sender: input.user,
    created_at: input.createdAt,
    reactions: [],
    client_nonce: input.nonce,
    ...input.senderFields,
  };
  if (request.voiceFile) {
    return {
      ...base,
      type: 'voice',
      content: localUrls[0] ?? '',
      metadata: withMetadata(request.metadata, { voice: voiceMetadata(request, null) }) ?? null,
    };
  }
  const pictures = request.files?.length ?? 0;
  if (pictures > 0) {
    if (isSinglePicture(request, pictures)) {
      return { ...base, type: 'image', content: localUrls[0] ?? '', metadata: request.metadata ?? null };
    }
    return { ...base, type: 'text', content: request.content, metadata: withMetadata(request.metadata, { images: [...localUrls] }) ?? null };
  }
  return { ...base, type: request.type, content: request.content, metadata: request.metadata ?? null };
}

/** What is posted: uploaded addresses in place of the files. */
export function finalBody(request: SendRequest, uploaded: UploadedMedia | null, nonce: string): MessageBody {
  const urls = uploaded?.urls ?? [];
  let body: Omit<MessageBody, 'client_nonce'>;
  if (request.voiceFile) {
    body = {
      content: urls[0] ?? '',
      type: 'voice',
      metadata: withMetadata(request.metadata, { voice: voiceMetadata(request, uploaded?.contentType ?? null) }),
    };
  } else if ((request.files?.length ?? 0) > 0) {
    body = isSinglePicture(request, urls.length)
      ? { content: urls[0], type: 'image', metadata: request.metadata }
      : { content: request.content, type: 'text', metadata: withMetadata(request.metadata, { images: urls }) };
  } else {
    body = { content: request.content, type: request.type, metadata: request.metadata };
  }
  const out: MessageBody = { content: body.content, type: body.type, client_nonce: nonce };
  if (body.metadata && Object.keys(body.metadata).length > 0) out.metadata = body.metadata;
  return out;
}
