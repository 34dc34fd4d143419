/** An ordered list of callbacks that features register; one failing callback does not stop the rest. */
export class HookList<Args extends unknown[]> {
  private callbacks: Array<(...args: Args) => void> = [];

  constructor(private readonly onError: (error: unknown) => void) {}

  add(callback: (...args: Args) => void): () => void {
    const entry = (...args: Args) => callback(...args);
    this.callbacks = [...this.callbacks, entry];
    return () => {
      this.callbacks = this.callbacks.filter((other) => other !== entry);
    };
  }

  run(...args: Args): void {
    for (const callback of this.callbacks) {
      try {
        callback(...args);
      } catch (error) {
        this.onError(error);
      }
    }
  }

  get size(): number {
    return this.callbacks.length;
  }
}

export function rethrowLater(error: unknown): void {
  queueMicrotask(() => {
    throw error;
  });
}
