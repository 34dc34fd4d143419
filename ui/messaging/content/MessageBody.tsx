import { Component, type ReactNode } from 'react';
import type { Message } from '../../core/records/types';
import { BundleCard } from './BundleCard';
import { FeatureChip } from './FeatureChip';
import { GroupCard } from './GroupCard';
import { contentOf } from './messageBasics';
import { messageKind, type MessageKind } from './messageKind';
import { Picture } from './Picture';
import { BotCard, PostCard, TeamupCard, UserCard } from './ProfileCards';
import { QuoteBlock } from './QuoteBlock';
import { messageQuote } from './quote';
import { EMPTY_CONTEXT, type FeatureKind, type MessageRenderContext } from './renderContext';
import { shareCardOf } from './shareCard';
import { RecalledNotice, SystemNotice } from './SystemNotice';
import { TextBody } from './TextBody';
import { VoicePlayer } from './VoicePlayer';
import './messageContent.css';

interface BodyProps {
  message: Message;
  context: MessageRenderContext;
}

function featureCard(kind: FeatureKind, { message, context }: BodyProps): ReactNode {
  return context.renderFeatureCard?.(kind, message) ?? <FeatureChip kind={kind} message={message} context={context} />;
}

function kindBody(kind: MessageKind, props: BodyProps): ReactNode {
  const { message, context } = props;
  const card = shareCardOf(message)?.data ?? {};
  switch (kind) {
    case 'image':
    case 'sticker': {
      const address = contentOf(message).trim();
      const layout = kind === 'sticker' ? 'sticker' : 'single';
      return <Picture address={address} images={[address]} index={0} message={message} context={context} layout={layout} />;
    }
    case 'voice':
      return <VoicePlayer message={message} />;
    case 'forward_bundle':
      return <BundleCard message={message} context={context} />;
    case 'poll':
    case 'red_packet':
    case 'gift':
    case 'file':
    case 'task_card':
    case 'task_event':
      return featureCard(kind, props);
    case 'group_card':
      return <GroupCard card={card} context={context} />;
    case 'post_card':
      return <PostCard card={card} context={context} />;
    case 'bot_card':
      return <BotCard card={card} context={context} />;
    case 'user_card':
      return <UserCard card={card} context={context} />;
    case 'teamup_card':
      return <TeamupCard card={card} context={context} />;
    default:
      return <TextBody message={message} context={context} />;
  }
}

function BodyContent({ message, context }: BodyProps) {
  const kind = messageKind(message);
  if (kind === 'recalled') return <RecalledNotice />;
  if (kind === 'system') return <SystemNotice message={message} context={context} />;
  const quote = messageQuote(message);
  return (
    <div className={`wx-msg-body wx-msg-body--${kind}`}>
      {quote && <QuoteBlock quote={quote} context={context} />}
      {kindBody(kind, { message, context })}
    </div>
  );
}

/** A body that fails to draw falls back to its raw text rather than taking the timeline down. */
class BodyBoundary extends Component<{ message: Message; children: ReactNode }, { failed: boolean }> {
  state = { failed: false };

  static getDerivedStateFromError() {
    return { failed: true };
  }

  componentDidUpdate(previous: { message: Message }) {
    if (this.state.failed && previous.message !== this.props.message) this.setState({ failed: false });
  }

  render() {
    if (!this.state.failed) return this.props.children;
    const content = typeof this.props.message?.content === 'string' ? this.props.message.content : '';
    return <span className="wx-msg-text">{content || '[空消息]'}</span>;
  }
}

/** The drawn body of a timeline row. */
export function MessageBody({ message, context = EMPTY_CONTEXT }: { message: Message; context?: MessageRenderContext }) {
  return (
    <BodyBoundary message={message}>
      <BodyContent message={message} context={context} />
    </BodyBoundary>
  );
}

export function renderMessageBody(message: Message, context: MessageRenderContext = EMPTY_CONTEXT): ReactNode {
  return <MessageBody message={message} context={context} />;
}
