import { formatShortDateTime, parseTime } from '../../core/records/time';
import type { Message } from '../../core/records/types';
import { giftOf, giftSummary, redPacketOf, redPacketSummary } from './featurePayloads';
import { forwardBundle } from './forwardBundle';
import { messageImages } from './images';
import { own } from './guards';
import { contentOf, senderNameOf } from './messageBasics';
import { messageKind } from './messageKind';
import { snapshotSummary, summarizeMessage } from './summary';

/** The text that the message menu's "复制" places on the clipboard. */
export function copyTextOf(message: Message): string {
  const kind = messageKind(message);
  const content = contentOf(message);
  switch (kind) {
    case 'recalled':
      return summarizeMessage(message);
    case 'forward_bundle': {
      const bundle = forwardBundle(message);
      const lines = [bundle.title];
      if (bundle.note) lines.push(`备注：${bundle.note}`);
      if (bundle.snapshots.length === 0) {
        if (content) lines.push(content);
      } else {
        bundle.snapshots.forEach((snapshot, position) =>
          lines.push(`${snapshot.senderName}：${snapshotSummary(snapshot, position)}`),
        );
      }
      return lines.join('\n');
    }
    case 'image':
    case 'sticker':
    case 'voice':
      return content;
    case 'red_packet':
      return redPacketSummary(redPacketOf(message) ?? {});
    case 'gift':
      return giftSummary(giftOf(message));
  }
  return [content, ...messageImages(message)].filter(Boolean).join('\n');
}

/** Several selected messages: "{sender} {MM/DD HH:MM}：{summary}" per line (date left out when unreadable). */
export function copyTextOfSelection(messages: readonly Message[]): string {
  return messages
    .map((message) => {
      const when = parseTime(own(message, 'created_at')) ? formatShortDateTime(own(message, 'created_at')) : '';
      return `${senderNameOf(message)}${when ? ` ${when}` : ''}：${summarizeMessage(message)}`;
    })
    .join('\n');
}
