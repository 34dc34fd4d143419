// Asks the desktop shell to draw the user's attention, at most once per 1200 ms.

export const ATTENTION_INTERVAL_MS = 1200;

export interface AttentionDeps {
  isDesktop: () => boolean;
  /** The document has focus and is visible. */
  documentActive: () => boolean;
  now: () => number;
  flashTray: () => Promise<unknown>;
  isWindowFocused: () => Promise<boolean>;
  requestUserAttention: () => Promise<unknown>;
}

export class AttentionRequester {
  private last: number | null = null;

  constructor(private readonly deps: AttentionDeps) {}

  /** True when a request went out; bursts inside the interval are merged into the first one. */
  request(): boolean {
    const { deps } = this;
    if (!deps.isDesktop() || deps.documentActive()) return false;
    const now = deps.now();
    if (this.last !== null && now - this.last < ATTENTION_INTERVAL_MS) return false;
    this.last = now;
    swallow(() => deps.flashTray());
    // The page's own informational request, for when the shell's window is not in front.
    swallow(async () => {
      if (!(await deps.isWindowFocused())) await deps.requestUserAttention();
    });
    return true;
  }
}

function swallow(action: () => Promise<unknown>): void {
  try {
    action().catch(() => undefined);
  } catch {
    // the shell's failures never reach the user
  }
}
