import type { ComposerSlotProps } from '../timeline/chatSlots';
import { ComposerView } from './ComposerView';

/** A fresh composer per conversation: staged media and the quote never cross over; the draft does. */
export function Composer(props: ComposerSlotProps) {
  return <ComposerView key={props.conversationId} {...props} />;
}
