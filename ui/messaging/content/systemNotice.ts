import type { Message } from '../../core/records/types';
import { own, recordId, text } from './guards';
import { metadataOf } from './messageBasics';

export interface PokeNotice {
  actorId: number;
  actorName: string;
  userId: number;
  userName: string;
  action: string;
  suffix?: string;
}

export const POKE_EVENT = 'conversation.member.poked';

/** The poke carried by a system message, or null when any required field is missing. */
export function pokeOf(message: Message): PokeNotice | null {
  const metadata = metadataOf(message);
  if (own(metadata, 'system_event') !== POKE_EVENT) return null;
  const actorId = recordId(own(metadata, 'actor_id'));
  const userId = recordId(own(metadata, 'user_id'));
  const action = text(own(metadata, 'action'));
  const actorName = own(metadata, 'actor_name');
  const userName = own(metadata, 'user_name');
  if (actorId === undefined || userId === undefined || !action) return null;
  if (typeof actorName !== 'string' || !actorName || typeof userName !== 'string' || !userName) return null;
  return { actorId, actorName, userId, userName, action, suffix: text(own(metadata, 'suffix')) };
}

/** The poke as one line of text, with the current user as "你". */
export function pokeSentence(poke: PokeNotice, currentUserId?: number | null): string {
  const name = (id: number, fallback: string) => (id === currentUserId ? '你' : fallback);
  return [name(poke.actorId, poke.actorName), `${poke.action}了${poke.action}`, name(poke.userId, poke.userName), poke.suffix]
    .filter(Boolean)
    .join(' ');
}
