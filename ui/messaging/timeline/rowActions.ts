// What a row can ask of its timeline. One object per timeline, so memoised rows never redraw for it.
import type { PointerEvent as ReactPointerEvent, MouseEvent as ReactMouseEvent } from 'react';
import type { Message } from '../../core/records/types';
import type { TimelineRow } from './useTimelineData';

export interface RowActions {
  openMenu(row: TimelineRow, x: number, y: number, pictureAddress?: string): void;
  openPicker(message: Message, anchor: HTMLElement): void;
  toggleReaction(message: Message, emoji: string): void;
  quote(message: Message): void;
  forward(message: Message): void;
  /** In selection mode a click toggles the row (Shift: a range); true when it was taken. */
  selectionClick(row: TimelineRow, event: ReactMouseEvent): boolean;
  selectTo(row: TimelineRow): void;
  selectionPointerDown(row: TimelineRow, event: ReactPointerEvent): void;
  avatarClick(userId: number, anchor: HTMLElement): void;
  repeat(text: string): void;
  retry(nonce: string): void;
}
