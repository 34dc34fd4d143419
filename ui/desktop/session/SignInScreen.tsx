import { useState } from 'react';
import { isDesktopShell } from '../shell/host';
import { AuthForm } from './AuthForm';
import { ForgotPasswordDialog } from './forgot/ForgotPasswordDialog';
import { SecureLogin } from './SecureLogin';
import { StagePanel } from './StagePanel';
import { useAuthForm } from './useAuthForm';
import './session.css';

/** The sign-in and registration screen, with the block stage beside the form. */
export function SignInScreen() {
  const desktop = isDesktopShell();
  const form = useAuthForm(desktop);
  const [forgotOpen, setForgotOpen] = useState(false);
  return (
    <div className="wc-signin">
      <StagePanel
        values={{ mode: form.mode === 'register' ? 'reg' : 'login', name: form.values.username, nick: form.values.nickname, pw: form.values.password, conf: form.values.confirm }}
        runCount={form.runCount}
      />
      <section className="wc-signin-card">
        <AuthForm form={form} desktop={desktop} onForgotPassword={() => setForgotOpen(true)}>
          {!desktop && <SecureLogin />}
        </AuthForm>
      </section>
      {forgotOpen && (
        <ForgotPasswordDialog
          initialName={form.values.username}
          onClose={() => setForgotOpen(false)}
          onSignIn={(name) => {
            setForgotOpen(false);
            form.setMode('login');
            form.set('username', name);
          }}
        />
      )}
    </div>
  );
}

/** "正在恢复登录" while the start-up restore runs. */
export function RestoringScreen() {
  return (
    <div className="wc-signin">
      <StagePanel values={null} runCount={0} />
      <section className="wc-signin-card wc-restoring" aria-busy="true">
        <span className="wc-spinner" aria-hidden="true" />
        <h1>正在恢复登录</h1>
        <p>正在检测本地登录状态…</p>
      </section>
    </div>
  );
}
