import { useState } from 'react';
import { formValidationError, type AuthFormValues, type AuthMode } from '../../core/session/credentials';
import { signInErrorText, submitAuthForm } from '../../core/session/signIn';
import { readRememberedUsername } from '../../core/session/storedSession';

/** State of the sign-in and registration form and its submit. */
export function useAuthForm(desktop: boolean) {
  const [mode, setModeState] = useState<AuthMode>('login');
  const [values, setValues] = useState<AuthFormValues>(() => ({
    username: readRememberedUsername(),
    nickname: '',
    password: '',
    confirm: '',
  }));
  const [showPassword, setShowPassword] = useState(false);
  const [showConfirm, setShowConfirm] = useState(false);
  const [pending, setPending] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [runCount, setRunCount] = useState(0);

  const validationError = formValidationError(mode, values);
  const typed = values.username !== '' || values.password !== '' || values.confirm !== '';

  const setMode = (next: AuthMode) => {
    if (next === mode) return;
    // Switching tabs empties both password fields and hides them again.
    setModeState(next);
    setValues((v) => ({ ...v, password: '', confirm: '' }));
    setShowPassword(false);
    setShowConfirm(false);
    setError(null);
  };

  const set = (field: keyof AuthFormValues, value: string) => setValues((v) => ({ ...v, [field]: value }));

  const submit = async () => {
    if (pending || validationError !== null) return;
    setRunCount((n) => n + 1);
    setPending(true);
    setError(null);
    try {
      await submitAuthForm(mode, values, desktop);
    } catch (failure) {
      setError(signInErrorText(failure));
      setPending(false);
    }
  };

  return {
    mode,
    setMode,
    values,
    set,
    showPassword,
    toggleShowPassword: () => setShowPassword((v) => !v),
    showConfirm,
    toggleShowConfirm: () => setShowConfirm((v) => !v),
    pending,
    error,
    setError,
    /** Shown once something was typed; the submit button is disabled whenever it exists. */
    validationError,
    shownValidationError: typed ? validationError : null,
    runCount,
    submit,
  };
}

export type AuthFormState = ReturnType<typeof useAuthForm>;
