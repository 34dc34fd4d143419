import type { Reaction } from '../../core/records/types';
import { finiteNumber, firstText, isRecord, list, own, text } from './guards';

export interface ReactionChip {
  emoji: string;
  count: number;
  mine: boolean;
  hover: string;
}

/** Names of the people who reacted, from `users`, else `names`, else `user_names`. */
function reactorNames(reaction: unknown): string[] {
  const users = list(own(reaction, 'users'), 50).filter(isRecord);
  if (users.length > 0) {
    return users.map((user) => firstText(user, ['nickname', 'username']) ?? '').filter(Boolean);
  }
  for (const key of ['names', 'user_names']) {
    const names = list(own(reaction, key), 50).map(text).filter((name): name is string => name !== undefined);
    if (names.length > 0) return names;
  }
  return [];
}

/** Reactions drawn as chips: positive counts only, with the reacting names as hover text. */
export function reactionChips(reactions: unknown): ReactionChip[] {
  const chips: ReactionChip[] = [];
  for (const reaction of list(reactions as Reaction[] | unknown, 100)) {
    const emoji = text(own(reaction, 'emoji'));
    const count = finiteNumber(own(reaction, 'count'));
    if (!emoji || count === undefined || count <= 0) continue;
    const names = reactorNames(reaction);
    chips.push({
      emoji,
      count: Math.floor(count),
      mine: own(reaction, 'reacted_by_me') === true,
      hover: names.length > 0 ? names.join('、') : `${Math.floor(count)} 人回应`,
    });
  }
  return chips;
}
