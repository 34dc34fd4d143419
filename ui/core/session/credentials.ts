// Rules for the names and passwords typed into the sign-in and registration form.

export type AuthMode = 'login' | 'register';

export interface AuthFormValues {
  username: string;
  nickname: string;
  password: string;
  confirm: string;
}

export const USERNAME_PATTERN = /^[A-Za-z0-9_.-]+$/;
export const USERNAME_MIN = 3;
export const USERNAME_MAX = 50;
export const PASSWORD_MIN = 6;

export const USERNAME_RULE_MESSAGE = '用户名仅可使用英文字母、数字、下划线、点和短横线。';
export const USERNAME_LENGTH_MESSAGE = '用户名长度需要在 3 到 50 个字符之间。';
export const PASSWORD_LENGTH_MESSAGE = '密码至少需要 6 位。';
export const CONFIRM_MISMATCH_MESSAGE = '两次输入的密码不一致。';
export const USERNAME_HINT = '3–50 位，仅可使用字母、数字、下划线、点和短横线。';

/** Length in characters (code points), so that one emoji counts once. */
export function charCount(text: string): number {
  return [...text].length;
}

export function hasValidUsernameChars(name: string): boolean {
  return USERNAME_PATTERN.test(name);
}

/** A trimmed name the server can hold: 3–50 characters of the allowed set. */
export function isWellFormedUsername(trimmed: string): boolean {
  const length = charCount(trimmed);
  return hasValidUsernameChars(trimmed) && length >= USERNAME_MIN && length <= USERNAME_MAX;
}

/** The first failing registration rule, or null when the form may be sent. */
export function registrationError(values: AuthFormValues): string | null {
  const name = values.username.trim();
  if (name !== '' && !hasValidUsernameChars(name)) return USERNAME_RULE_MESSAGE;
  const length = charCount(name);
  if (length < USERNAME_MIN || length > USERNAME_MAX) return USERNAME_LENGTH_MESSAGE;
  if (charCount(values.password) < PASSWORD_MIN) return PASSWORD_LENGTH_MESSAGE;
  if (values.confirm !== '' && values.confirm !== values.password) return CONFIRM_MISMATCH_MESSAGE;
  return null;
}

/** Validation error of the form in the given mode; signing in applies no rules. */
export function formValidationError(mode: AuthMode, values: AuthFormValues): string | null {
  return mode === 'register' ? registrationError(values) : null;
}
