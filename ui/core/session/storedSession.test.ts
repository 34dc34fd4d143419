import { describe, expect, it } from 'vitest';
import {
  forgetRememberedUsername,
  parseStoredSession,
  readNativeSession,
  readRememberedUsername,
  rememberUsername,
  removeNativeSession,
  writeNativeSession,
} from './storedSession';

function memoryStorage() {
  const map = new Map<string, string>();
  return {
    map,
    getItem: (key: string) => map.get(key) ?? null,
    setItem: (key: string, value: string) => void map.set(key, value),
    removeItem: (key: string) => void map.delete(key),
  };
}

describe('parseStoredSession', () => {
  const user = { id: 3, username: 'ada' };
  it.each<[string, string | null, boolean]>([
    ['a valid session', JSON.stringify({ token: 't', user }), true],
    ['nothing stored', null, false],
    ['not JSON', '{token', false],
    ['JSON null', 'null', false],
    ['an empty token', JSON.stringify({ token: '', user }), false],
    ['a numeric token', JSON.stringify({ token: 5, user }), false],
    ['a user with a string id', JSON.stringify({ token: 't', user: { id: '3', username: 'ada' } }), false],
    ['a user without a name', JSON.stringify({ token: 't', user: { id: 3 } }), false],
    ['no user', JSON.stringify({ token: 't' }), false],
  ])('%s', (_label, raw, valid) => {
    const parsed = parseStoredSession(raw);
    expect(parsed !== null).toBe(valid);
    if (valid) expect(parsed).toEqual({ token: 't', user });
  });
});

describe('native session and remembered name', () => {
  it('round-trips the session and removes it', () => {
    const storage = memoryStorage();
    writeNativeSession('tok', { id: 1, username: 'bob', nickname: '鲍勃' }, storage);
    expect(readNativeSession(storage)).toEqual({ token: 'tok', user: { id: 1, username: 'bob', nickname: '鲍勃' } });
    removeNativeSession(storage);
    expect(readNativeSession(storage)).toBeNull();
  });

  it('remembers the trimmed name and forgets it', () => {
    const storage = memoryStorage();
    expect(readRememberedUsername(storage)).toBe('');
    rememberUsername('  ada_l  ', storage);
    expect(storage.map.get('wexachat-remember-username')).toBe('ada_l');
    forgetRememberedUsername(storage);
    expect(readRememberedUsername(storage)).toBe('');
  });

  it('survives a storage that throws', () => {
    const broken = {
      getItem: () => {
        throw new Error('denied');
      },
      setItem: () => {
        throw new Error('full');
      },
      removeItem: () => {
        throw new Error('denied');
      },
    };
    expect(() => writeNativeSession('t', { id: 1, username: 'x' }, broken)).not.toThrow();
    expect(readNativeSession(broken)).toBeNull();
    expect(readRememberedUsername(broken)).toBe('');
    expect(() => forgetRememberedUsername(broken)).not.toThrow();
  });
});
