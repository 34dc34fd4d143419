// Message content: what a message is, how it reads in one line, and how its body is drawn.
//
// Message text and bot markup come from other people and are treated as data, never as markup:
// - Everything becomes React elements and text nodes; nothing here uses innerHTML,
//   dangerouslySetInnerHTML or eval, so tags in a message are shown as their literal text.
// - Only absolute http(s) addresses become links (`linkableAddress`, stricter `safeLinkAddress` for
//   bot markup), and every link leaves through `openExternal`; other schemes stay plain text.
// - Pictures and audio load only from addresses that `resolveMediaUrl` accepts (http(s) or blob).
// - The only styles taken from a message are bot button colours, accepted only as hex or rgb()/rgba().
// - Bot Markdown is bounded (8000 characters, 80 lines, 40 code lines of 500, 12x6 tables); element
//   lists, mentions, pictures and waveforms are cut to fixed lengths; the grammar does not nest.
// - Metadata is read through own-property guards (`guards.ts`), so wrong types, null, huge lists
//   and keys such as "__proto__" degrade to the text path instead of failing.
export { messageKind, isSticker, type MessageKind } from './messageKind';
export { summarizeMessage, shortSummary, shortenText, snapshotSummary, voiceSummary } from './summary';
export { copyTextOf, copyTextOfSelection } from './copyText';
export { messageMentions, displayMentionName, type Mention, type MessageMentions } from './mentions';
export { messageQuote, type MessageQuote } from './quote';
export { messageImages } from './images';
export { forwardBundle, snapshotMessage, type ForwardBundle, type BundleSnapshot } from './forwardBundle';
export { senderNameOf, senderIdOf } from './messageBasics';
export { pokeOf, pokeSentence } from './systemNotice';
export { redPacketSummary, giftSummary, giftOf } from './featurePayloads';
export { openExternal, installLinkInterception } from './openExternal';
export { isWebAddress } from './links';
export { MessageBody, renderMessageBody } from './MessageBody';
export type { MessageRenderContext, FeatureKind } from './renderContext';
export type { ComponentInteraction } from './markup/components';
export { BundleViewer } from './BundleViewer';
export { CompactBundle } from './CompactBundle';
export { PictureViewer } from './PictureViewer';
export { SenderLine, ReactionBar } from './RowDecorations';
export { senderTag, juryBadge, levelTitle, type SenderTagOptions } from './senderLine';
export { reactionChips } from './reactions';
