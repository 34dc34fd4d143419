// Custom sounds in the browser database "wexachat-theme" (object store "assets", shared with the
// theme pictures), under keys "snd:…".
import { THEME_DATABASE } from '../../core/state/storageKeys';

export const ASSET_STORE = 'assets';
const DATABASE_VERSION = 1;

/** What the sound features need from the device's database; tests supply an in-memory one. */
export interface SoundAssetStore {
  available(): boolean;
  put(key: string, value: Blob): Promise<void>;
  get(key: string): Promise<unknown>;
  count(key: string): Promise<number>;
  delete(key: string): Promise<void>;
  /** Every stored key that starts with "snd:". */
  soundKeys(): Promise<string[]>;
}

/** The stored value as playable audio; anything else (old formats, damaged entries) counts as missing. */
export function audioBlobOf(value: unknown): Blob | null {
  let blob: Blob | null = null;
  if (typeof Blob !== 'undefined' && value instanceof Blob) blob = value;
  else if (value instanceof ArrayBuffer) blob = new Blob([value]);
  else if (ArrayBuffer.isView(value)) blob = new Blob([value as Uint8Array<ArrayBuffer>]);
  else if (typeof value === 'object' && value !== null && 'blob' in value) return audioBlobOf((value as { blob: unknown }).blob);
  return blob && blob.size > 0 ? blob : null;
}

function requestResult<T>(request: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error ?? new Error('IndexedDB request failed'));
  });
}

export class IndexedDbSoundStore implements SoundAssetStore {
  private opening: Promise<IDBDatabase> | null = null;

  constructor(private readonly factory: () => IDBFactory | undefined = () => globalThis.indexedDB) {}

  available(): boolean {
    try {
      return this.factory() !== undefined;
    } catch {
      return false;
    }
  }

  private database(): Promise<IDBDatabase> {
    if (!this.opening) {
      this.opening = new Promise<IDBDatabase>((resolve, reject) => {
        const factory = this.factory();
        if (!factory) throw new Error('IndexedDB unavailable');
        const request = factory.open(THEME_DATABASE, DATABASE_VERSION);
        request.onupgradeneeded = () => {
          if (!request.result.objectStoreNames.contains(ASSET_STORE)) request.result.createObjectStore(ASSET_STORE);
        };
        request.onsuccess = () => {
          const db = request.result;
          // Another page upgrading the database closes this connection; the next call reopens.
          db.onversionchange = () => {
            db.close();
            this.opening = null;
          };
          resolve(db);
        };
        request.onerror = () => reject(request.error ?? new Error('IndexedDB open failed'));
        request.onblocked = () => reject(new Error('IndexedDB open blocked'));
      });
      this.opening.catch(() => {
        this.opening = null;
      });
    }
    return this.opening;
  }

  private async run<T>(mode: IDBTransactionMode, action: (store: IDBObjectStore) => IDBRequest<T>): Promise<T> {
    const db = await this.database();
    const transaction = db.transaction(ASSET_STORE, mode);
    const result = requestResult(action(transaction.objectStore(ASSET_STORE)));
    if (mode === 'readonly') return result;
    await new Promise<void>((resolve, reject) => {
      transaction.oncomplete = () => resolve();
      transaction.onerror = () => reject(transaction.error ?? new Error('IndexedDB transaction failed'));
      transaction.onabort = () => reject(transaction.error ?? new Error('IndexedDB transaction aborted'));
    });
    return result;
  }

  async put(key: string, value: Blob): Promise<void> {
    await this.run('readwrite', (store) => store.put(value, key));
  }

  get(key: string): Promise<unknown> {
    return this.run('readonly', (store) => store.get(key));
  }

  count(key: string): Promise<number> {
    return this.run('readonly', (store) => store.count(key));
  }

  async delete(key: string): Promise<void> {
    await this.run('readwrite', (store) => store.delete(key));
  }

  async soundKeys(): Promise<string[]> {
    // ";" follows ":" in code order, so the range holds exactly the keys with the "snd:" prefix.
    const keys = await this.run('readonly', (store) => store.getAllKeys(IDBKeyRange.bound('snd:', 'snd;', false, true)));
    return keys.filter((key): key is string => typeof key === 'string');
  }
}

export const soundAssetStore: SoundAssetStore = new IndexedDbSoundStore();
