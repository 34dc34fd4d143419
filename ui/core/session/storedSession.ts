// The session kept outside the app state in desktop mode, and the remembered user name.
import { isSignedInUser } from '../records/users';
import type { SignedInUser, User } from '../records/types';
import { STORAGE_KEYS } from '../state/storageKeys';

const NATIVE_SESSION_KEY = STORAGE_KEYS.nativeSession;
const REMEMBER_USERNAME_KEY = STORAGE_KEYS.rememberUsername;

export interface StoredSession {
  token: string;
  user: SignedInUser;
}

type KeyValueStore = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;

function defaultStorage(): KeyValueStore | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

function read(key: string, storage: KeyValueStore | null): string | null {
  try {
    return storage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

// Storage can be full or switched off; losing these keys only costs a sign-in.
function write(key: string, value: string, storage: KeyValueStore | null): void {
  try {
    storage?.setItem(key, value);
  } catch {
    /* ignored */
  }
}

function remove(key: string, storage: KeyValueStore | null): void {
  try {
    storage?.removeItem(key);
  } catch {
    /* ignored */
  }
}

/** Accepts only a JSON object with a non-empty string token and a user with numeric id and string username. */
export function parseStoredSession(raw: string | null): StoredSession | null {
  if (raw === null) return null;
  let value: unknown;
  try {
    value = JSON.parse(raw);
  } catch {
    return null;
  }
  if (typeof value !== 'object' || value === null) return null;
  const { token, user } = value as { token?: unknown; user?: unknown };
  if (typeof token !== 'string' || token === '') return null;
  if (!isSignedInUser(user)) return null;
  return { token, user };
}

export function readNativeSession(storage = defaultStorage()): StoredSession | null {
  return parseStoredSession(read(NATIVE_SESSION_KEY, storage));
}

export function writeNativeSession(token: string, user: User, storage = defaultStorage()): void {
  write(NATIVE_SESSION_KEY, JSON.stringify({ token, user }), storage);
}

export function removeNativeSession(storage = defaultStorage()): void {
  remove(NATIVE_SESSION_KEY, storage);
}

export function readRememberedUsername(storage = defaultStorage()): string {
  return read(REMEMBER_USERNAME_KEY, storage) ?? '';
}

export function rememberUsername(name: string, storage = defaultStorage()): void {
  const trimmed = name.trim();
  if (trimmed === '') return;
  write(REMEMBER_USERNAME_KEY, trimmed, storage);
}

export function forgetRememberedUsername(storage = defaultStorage()): void {
  remove(REMEMBER_USERNAME_KEY, storage);
}
