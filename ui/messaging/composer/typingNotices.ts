// Typing notices: at most one per conversation within the interval; after a send the interval
// of the last notice is shortened so that typing right after it is announced sooner.
export const TYPING_INTERVAL_MS = 3000;
export const AFTER_SEND_INTERVAL_MS = 2000;

export interface TypingConditions {
  shareTyping: boolean;
  muted: boolean;
}

export class TypingNotices {
  private last = new Map<number, { at: number; interval: number }>();

  constructor(
    /** Hands the frame to an open connection; false when there is none. */
    private readonly sendFrame: (frame: { type: 'typing'; conversation_id: number }) => boolean,
    private readonly now: () => number = () => Date.now(),
  ) {}

  /** After each change of the editor text. True when a notice went out. */
  textChanged(conversationId: number, text: string, conditions: TypingConditions): boolean {
    if (text.trim() === '' || !conditions.shareTyping || conditions.muted) return false;
    const now = this.now();
    const last = this.last.get(conversationId);
    if (last && now - last.at < last.interval) return false;
    if (!this.sendFrame({ type: 'typing', conversation_id: conversationId })) return false;
    this.last.set(conversationId, { at: now, interval: TYPING_INTERVAL_MS });
    return true;
  }

  messageSent(conversationId: number): void {
    const last = this.last.get(conversationId);
    if (last) last.interval = Math.min(last.interval, AFTER_SEND_INTERVAL_MS);
  }
}
