import { findMember } from '../../core/records/members';
import type { Conversation } from '../../core/records/types';
import { createValueStore, useValueStore } from './valueStore';

/** Pin states of changes still on their way to the server, by conversation id. */
export const pinOverrides = createValueStore<ReadonlyMap<number, boolean>>(new Map());

export function usePinOverrides(): ReadonlyMap<number, boolean> {
  return useValueStore(pinOverrides);
}

export function setPinOverride(conversationId: number, pinned: boolean | null): void {
  pinOverrides.set((current) => {
    if (pinned === null ? !current.has(conversationId) : current.get(conversationId) === pinned) return current;
    const next = new Map(current);
    if (pinned === null) next.delete(conversationId);
    else next.set(conversationId, pinned);
    return next;
  });
}

/** The row's pin state: the change in flight, else `my_pinned`, else the user's own member entry. */
export function pinStateOf(
  conversation: Conversation,
  overrides: ReadonlyMap<number, boolean>,
  myUserId: number | null | undefined,
): boolean {
  const override = typeof conversation.id === 'number' ? overrides.get(conversation.id) : undefined;
  if (override !== undefined) return override;
  if (typeof conversation.my_pinned === 'boolean') return conversation.my_pinned;
  return typeof myUserId === 'number' && Array.isArray(conversation.members) && findMember(conversation.members, myUserId)?.pinned === true;
}
