// The card of a file message, for the timeline's feature-card hook.
import type { Message } from '../../core/records/types';
import { fileOf } from '../content/featurePayloads';
import { FileCard, type FileCardFile } from './FileCard';

/** The file card of a message carrying a file, or null for any other message. */
export function FileMessageCard({ message }: { message: Message }) {
  const file = fileOf(message);
  const conversationId = message.conversation_id;
  if (!file || typeof conversationId !== 'number') return null;
  return <FileCard conversationId={conversationId} file={file as unknown as FileCardFile} />;
}
