// Multi-select: which messages can be picked, toggling, and ranges, never more than the limit.
import { messageKind } from '../content/messageKind';
import type { Message } from '../../core/records/types';
import { SELECTION_MAX } from './constants';

export function isSelectable(message: Message): boolean {
  if (typeof message.id !== 'number' || message.id <= 0) return false;
  const kind = messageKind(message);
  return kind !== 'recalled' && kind !== 'system' && kind !== 'red_packet' && kind !== 'gift';
}

export interface SelectionChange {
  selected: ReadonlySet<number>;
  /** True when some rows were left out because of the limit. */
  limited: boolean;
}

export function toggleSelected(selected: ReadonlySet<number>, id: number): SelectionChange {
  const next = new Set(selected);
  if (next.has(id)) {
    next.delete(id);
    return { selected: next, limited: false };
  }
  if (next.size >= SELECTION_MAX) return { selected, limited: true };
  next.add(id);
  return { selected: next, limited: false };
}

/**
 * Selects every selectable row between the origin (the last clicked row, else the nearest
 * selected row) and the target, in list order from the origin, up to the limit.
 */
export function selectRange(
  messages: readonly Message[],
  selected: ReadonlySet<number>,
  origin: number | null,
  targetId: number,
): SelectionChange {
  const targetIndex = messages.findIndex((message) => message.id === targetId);
  if (targetIndex < 0) return { selected, limited: false };
  let originIndex = origin === null ? -1 : messages.findIndex((message) => message.id === origin);
  if (originIndex < 0) {
    let best = -1;
    messages.forEach((message, index) => {
      if (typeof message.id === 'number' && selected.has(message.id) && (best < 0 || Math.abs(index - targetIndex) < Math.abs(best - targetIndex))) best = index;
    });
    originIndex = best < 0 ? targetIndex : best;
  }
  const step = targetIndex >= originIndex ? 1 : -1;
  const next = new Set(selected);
  let limited = false;
  for (let index = originIndex; ; index += step) {
    const message = messages[index];
    if (isSelectable(message) && !next.has(message.id!)) {
      if (next.size >= SELECTION_MAX) limited = true;
      else next.add(message.id!);
    }
    if (index === targetIndex) break;
  }
  return { selected: next, limited };
}

/** Drag painting: the rows between the drag's first row and the current one take the first row's new state. */
export function paintRange(
  messages: readonly Message[],
  base: ReadonlySet<number>,
  fromId: number,
  toId: number,
  select: boolean,
): SelectionChange {
  const from = messages.findIndex((message) => message.id === fromId);
  const to = messages.findIndex((message) => message.id === toId);
  if (from < 0 || to < 0) return { selected: base, limited: false };
  const step = to >= from ? 1 : -1;
  const next = new Set(base);
  let limited = false;
  for (let index = from; ; index += step) {
    const message = messages[index];
    if (isSelectable(message)) {
      if (!select) next.delete(message.id!);
      else if (!next.has(message.id!)) {
        if (next.size >= SELECTION_MAX) limited = true;
        else next.add(message.id!);
      }
    }
    if (index === to) break;
  }
  return { selected: next, limited };
}

export function selectionLimitText(): string {
  return `一次最多选择 ${SELECTION_MAX} 条消息，超出的部分没有选上`;
}
