import type { Message, Reaction } from '../records/types';
import { asRecord, type DataRecord } from './fields';

// Changes to one message record, as the message events describe them.

export function mergeMessageFields(fields: DataRecord): (message: Message) => Message {
  return (message) => ({ ...message, ...fields, id: message.id });
}

function userIdOf(entry: unknown): number | null {
  if (typeof entry === 'number') return entry;
  const record = asRecord(entry);
  if (!record) return null;
  const id = record.id ?? record.user_id;
  return typeof id === 'number' ? id : null;
}

/** The new reaction list with `reacted_by_me` recomputed from each reaction's users. */
export function reactionsFor(reactions: unknown[], currentUserId: number | null): Reaction[] {
  return reactions.flatMap((entry) => {
    const reaction = asRecord(entry);
    if (!reaction) return [];
    const users = Array.isArray(reaction.users) ? reaction.users : [];
    const reactedByMe = currentUserId !== null && users.some((user) => userIdOf(user) === currentUserId);
    return [{ ...(reaction as Reaction), reacted_by_me: reactedByMe }];
  });
}

export function setFeatured(featured: boolean): (message: Message) => Message {
  return (message) => (message.featured === featured ? message : { ...message, featured });
}

export function mergeComponentState(componentId: string, state: DataRecord): (message: Message) => Message {
  return (message) => {
    const metadata = asRecord(message.metadata) ?? {};
    const states = asRecord(metadata.component_state) ?? {};
    const previous = asRecord(states[componentId]) ?? {};
    return {
      ...message,
      metadata: { ...metadata, component_state: { ...states, [componentId]: { ...previous, ...state } } },
    };
  };
}

/** "me" when the message mentions the user, "all" when it mentions everyone, else null. */
export function mentionOf(message: Message, currentUserId: number | null): 'me' | 'all' | null {
  const metadata = asRecord(message.metadata);
  if (!metadata) return null;
  const mentions = Array.isArray(metadata.mentions) ? metadata.mentions : [];
  const mentionsMe =
    currentUserId !== null &&
    mentions.some((entry) => {
      const mention = asRecord(entry);
      const id = mention?.user_id ?? mention?.userId ?? mention?.id;
      return id === currentUserId;
    });
  if (mentionsMe) return 'me';
  return metadata.mention_all === true || metadata.mentionAll === true ? 'all' : null;
}
