import type { Message } from '../../core/records/types';
import { giftOf, giftSummary, redPacketOf, redPacketSummary } from './featurePayloads';
import { forwardBundle, snapshotMessage, type BundleSnapshot } from './forwardBundle';
import { finiteNumber, own } from './guards';
import { messageImages } from './images';
import { messageKind } from './messageKind';
import { contentOf, metadataOf, typeOf } from './messageBasics';

/** Minutes, a colon and two-digit seconds. */
export function formatClock(totalSeconds: number): string {
  const seconds = Number.isFinite(totalSeconds) && totalSeconds > 0 ? Math.floor(totalSeconds) : 0;
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}

/** Length of a voice clip in whole seconds from its metadata, or undefined when not given. */
export function voiceSecondsOf(message: Message): number | undefined {
  const ms = finiteNumber(own(own(metadataOf(message), 'voice'), 'duration_ms'));
  return ms !== undefined && ms > 0 ? Math.max(1, Math.round(ms / 1000)) : undefined;
}

export function voiceSummary(message: Message): string {
  const seconds = voiceSecondsOf(message);
  return seconds === undefined ? '[语音]' : `[语音] ${formatClock(seconds)}`;
}

/** "[图片]" or "[图片] {n}张图片" before the content, else the content, else "[空消息]". */
function withPictures(count: number, content: string): string {
  if (count === 0) return content || '[空消息]';
  const marker = count > 1 ? `[图片] ${count}张图片` : '[图片]';
  return content ? `${marker} ${content}` : marker;
}

export function snapshotSummary(snapshot: BundleSnapshot, position = 0): string {
  switch (snapshot.type) {
    case 'image':
      return snapshot.content ? `[图片] ${snapshot.content}` : '[图片]';
    case 'voice':
      return voiceSummary(snapshotMessage(snapshot, position));
    case 'forward_bundle':
      return '[转发消息]';
    default:
      return withPictures(messageImages(snapshotMessage(snapshot, position)).length, snapshot.content);
  }
}

/** The one-line summary used by previews, notifications, quotes and copying. */
export function summarizeMessage(message: Message): string {
  const kind = messageKind(message);
  const content = contentOf(message);
  switch (kind) {
    case 'recalled':
      return '消息已撤回';
    case 'system':
      return content || '系统消息';
    case 'image':
    case 'sticker':
      return '[图片]';
    case 'voice':
      return voiceSummary(message);
    case 'forward_bundle': {
      const bundle = forwardBundle(message);
      return bundle.count > 0 ? `[转发消息] ${bundle.title}（${bundle.count}条）` : `[转发消息] ${bundle.title}`;
    }
    case 'red_packet':
      return redPacketSummary(redPacketOf(message) ?? {});
    case 'gift':
      return giftSummary(giftOf(message));
  }
  if (typeOf(message) === 'gift') return giftSummary(undefined);
  if (kind === 'post_card') return '[动态卡片]';
  if (kind === 'user_card') return '[个人名片]';
  if (kind === 'teamup_card') return '[组队名片]';
  return withPictures(messageImages(message).length, content);
}

/** Summary cut after `limit` characters with "..." appended; white-space runs become one blank. */
export function shortenText(value: string, limit: number): string {
  const collapsed = value.replace(/\s+/g, ' ').trim();
  if (collapsed.length <= limit) return collapsed;
  const chars = Array.from(collapsed.slice(0, limit * 2 + 2));
  return chars.length > limit ? `${chars.slice(0, limit).join('')}...` : collapsed;
}

export function shortSummary(message: Message, limit: number): string {
  return shortenText(summarizeMessage(message), limit);
}
