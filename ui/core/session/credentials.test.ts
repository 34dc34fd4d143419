import { describe, expect, it } from 'vitest';
import {
  CONFIRM_MISMATCH_MESSAGE,
  PASSWORD_LENGTH_MESSAGE,
  USERNAME_LENGTH_MESSAGE,
  USERNAME_RULE_MESSAGE,
  formValidationError,
  isWellFormedUsername,
  registrationError,
  type AuthFormValues,
} from './credentials';

const base: AuthFormValues = { username: 'ada_lovelace', nickname: '', password: 'secret1', confirm: 'secret1' };

describe('registrationError', () => {
  it.each<[string, Partial<AuthFormValues>, string | null]>([
    ['a valid form', {}, null],
    ['an empty confirmation (not yet typed)', { confirm: '' }, null],
    ['a two-letter name surrounded by spaces', { username: '  ab  ' }, USERNAME_LENGTH_MESSAGE],
    ['a seven-letter name surrounded by spaces', { username: '  abcdefg ' }, null],
    ['an empty name', { username: '   ' }, USERNAME_LENGTH_MESSAGE],
    ['51 characters', { username: 'a'.repeat(51) }, USERNAME_LENGTH_MESSAGE],
    ['50 characters', { username: 'a'.repeat(50) }, null],
    ['a space inside the name', { username: 'ada love' }, USERNAME_RULE_MESSAGE],
    ['Chinese characters', { username: '小明同学' }, USERNAME_RULE_MESSAGE],
    ['pattern before length', { username: '小' }, USERNAME_RULE_MESSAGE],
    ['dots and dashes', { username: 'a.b-c_d' }, null],
    ['a five-character password', { password: '12345', confirm: '12345' }, PASSWORD_LENGTH_MESSAGE],
    ['name before password', { username: 'ab', password: '1' }, USERNAME_LENGTH_MESSAGE],
    ['password before confirmation', { password: '123', confirm: '999' }, PASSWORD_LENGTH_MESSAGE],
    ['a different confirmation', { confirm: 'secret2' }, CONFIRM_MISMATCH_MESSAGE],
  ])('%s', (_label, change, expected) => {
    expect(registrationError({ ...base, ...change })).toBe(expected);
  });

  it('applies no rules to signing in', () => {
    expect(formValidationError('login', { username: ' x ', nickname: '', password: '1', confirm: '' })).toBeNull();
    expect(formValidationError('register', { username: ' x ', nickname: '', password: '1', confirm: '' })).toBe(
      USERNAME_LENGTH_MESSAGE,
    );
  });

  it.each([
    ['abc', true],
    ['ab', false],
    ['a b c', false],
    ['user.name-1', true],
  ])('isWellFormedUsername(%j) is %s', (name, expected) => {
    expect(isWellFormedUsername(name)).toBe(expected);
  });
});
