// Turning what the composer holds into one send request, or the reason it cannot be sent.
import type { SendRequest } from '../outbox/types';
import { collectMentions, type MentionToken } from './editorText';

export const MAX_TEXT = 2000;
export const COMPOSER_TEXTS = {
  voiceWithOthers: '语音消息不能和文字或图片一起发送。',
  tooLong: '消息内容不能超过 2000 字。',
} as const;

export interface StagedVoice {
  file: File;
  durationMs: number;
  waveform: number[];
}

export interface ComposerContent {
  text: string;
  tokens: readonly MentionToken[];
  quote: Record<string, unknown> | null;
  pictures: readonly File[];
  voice: StagedVoice | null;
}

export type SendDecision = { kind: 'nothing' } | { kind: 'error'; text: string } | { kind: 'send'; request: SendRequest };

function metadataOf(quote: Record<string, unknown> | null, tokens: readonly MentionToken[]): Record<string, unknown> | undefined {
  const { mentions, mentionAll } = collectMentions(tokens);
  const metadata: Record<string, unknown> = {};
  if (quote) metadata.quote = quote;
  if (mentions.length > 0) metadata.mentions = mentions;
  if (mentionAll) metadata.mention_all = true;
  return Object.keys(metadata).length > 0 ? metadata : undefined;
}

/** Validation and request building; muting is checked by the caller. */
export function decideSend(content: ComposerContent): SendDecision {
  const trimmed = content.text.trim();
  if (trimmed === '' && content.pictures.length === 0 && !content.voice) return { kind: 'nothing' };
  if (content.voice && (trimmed !== '' || content.pictures.length > 0)) return { kind: 'error', text: COMPOSER_TEXTS.voiceWithOthers };
  if (trimmed.length > MAX_TEXT) return { kind: 'error', text: COMPOSER_TEXTS.tooLong };
  const metadata = metadataOf(content.quote, content.tokens);
  if (content.voice) {
    return {
      kind: 'send',
      request: {
        content: '',
        type: 'voice',
        ...(metadata ? { metadata } : {}),
        voiceFile: content.voice.file,
        voiceDurationMs: content.voice.durationMs,
        voiceWaveform: content.voice.waveform,
      },
    };
  }
  const text = trimmed === '' ? '' : content.text.replace(/\s+$/, '');
  return {
    kind: 'send',
    request: {
      content: text,
      type: content.pictures.length === 1 && text === '' ? 'image' : 'text',
      ...(metadata ? { metadata } : {}),
      ...(content.pictures.length > 0 ? { files: [...content.pictures] } : {}),
    },
  };
}

/** The confirmation dialog's send: the caption, the quote only, the pictures. */
export function confirmDialogRequest(caption: string, quote: Record<string, unknown> | null, pictures: readonly File[]): SendDecision {
  if (caption.trim().length > MAX_TEXT) return { kind: 'error', text: '说明不能超过 2000 字。' };
  if (pictures.length === 0) return { kind: 'nothing' };
  const text = caption.trim() === '' ? '' : caption.replace(/\s+$/, '');
  return {
    kind: 'send',
    request: {
      content: text,
      type: pictures.length === 1 && text === '' ? 'image' : 'text',
      ...(quote ? { metadata: { quote } } : {}),
      files: [...pictures],
    },
  };
}

/** Footer counter: shown past 80% of the limit, marked when over it. */
export function lengthCounter(text: string): { label: string; over: boolean } | null {
  const length = text.trim().length;
  if (length <= MAX_TEXT * 0.8) return null;
  return { label: `${length}/${MAX_TEXT}`, over: length > MAX_TEXT };
}
