import { effectiveMessageSetting } from '../../core/realtime/conversationList';
import type { Conversation } from '../../core/records/types';

function unreadOf(conversation: Conversation): number {
  const count = conversation.unread_count;
  return typeof count === 'number' && Number.isFinite(count) ? Math.max(0, Math.floor(count)) : 0;
}

/** The row's badge: nothing for the conversation on screen, else its unread count. */
export function badgeCount(conversation: Conversation, visibleId: number | null): number {
  return conversation.id === visibleId ? 0 : unreadOf(conversation);
}

/** What one conversation adds to the rail: only notifying conversations that are not on screen. */
export function countedUnread(conversation: Conversation, visibleId: number | null): number {
  return effectiveMessageSetting(conversation) === 'notify' ? badgeCount(conversation, visibleId) : 0;
}

interface Counted {
  entry: Conversation;
  visible: boolean;
  value: number;
  /** The update that last saw this id. */
  seen: number;
}

/**
 * The rail's total, kept incrementally: entries are replaced on change, so an entry whose
 * object and visibility are unchanged is skipped, and entries that left are subtracted.
 */
export class UnreadTally {
  private counted = new Map<number, Counted>();
  private sum = 0;
  private pass = 0;

  get total(): number {
    return this.sum;
  }

  update(list: readonly Conversation[], visibleId: number | null): number {
    const pass = ++this.pass;
    let seen = 0;
    for (const entry of list) {
      const id = entry?.id;
      if (typeof id !== 'number') continue;
      const visible = id === visibleId;
      const before = this.counted.get(id);
      if (before?.seen === pass) continue;
      seen += 1;
      if (before && before.entry === entry && before.visible === visible) {
        before.seen = pass;
        continue;
      }
      const value = countedUnread(entry, visibleId);
      this.sum += value - (before?.value ?? 0);
      this.counted.set(id, { entry, visible, value, seen: pass });
    }
    if (seen !== this.counted.size) {
      for (const [id, before] of this.counted) {
        if (before.seen === pass) continue;
        this.sum -= before.value;
        this.counted.delete(id);
      }
    }
    return this.sum;
  }

  reset(): void {
    this.counted.clear();
    this.sum = 0;
  }
}
