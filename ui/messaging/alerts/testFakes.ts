// In-memory stand-ins for the device's database and audio elements (unit tests only).
import type { SoundAssetStore } from './soundDatabase';
import type { AlertAudio } from './soundPlayer';

export class MemoryAssetStore implements SoundAssetStore {
  readonly entries = new Map<string, unknown>();
  failPut = false;
  /** Simulates a database that accepts a write but keeps nothing. */
  dropWrites = false;

  available(): boolean {
    return true;
  }
  async put(key: string, value: Blob): Promise<void> {
    if (this.failPut) throw new Error('QuotaExceededError');
    if (!this.dropWrites) this.entries.set(key, value);
  }
  async get(key: string): Promise<unknown> {
    return this.entries.get(key);
  }
  async count(key: string): Promise<number> {
    return this.entries.has(key) ? 1 : 0;
  }
  async delete(key: string): Promise<void> {
    this.entries.delete(key);
  }
  async soundKeys(): Promise<string[]> {
    return [...this.entries.keys()].filter((key) => key.startsWith('snd:'));
  }
}

export class FakeAudio implements AlertAudio {
  volume = 1;
  currentTime = 0;
  error: unknown = null;
  plays = 0;
  pauses = 0;
  /** What the next play() does: resolve, or reject with this DOMException-like name. */
  refuse: string | null = null;

  constructor(readonly url: string) {}

  async play(): Promise<void> {
    this.plays += 1;
    if (this.refuse) {
      if (this.refuse === 'NotSupportedError') this.error = { code: 4 };
      throw Object.assign(new Error(this.refuse), { name: this.refuse });
    }
  }
  pause(): void {
    this.pauses += 1;
  }
}
