import { useId } from 'react';
import { USERNAME_HINT } from '../../core/session/credentials';
import { PasswordField } from './PasswordField';
import type { AuthFormState } from './useAuthForm';

const TEXTS = {
  login: { heading: '欢迎回来', sub: '登录后继续你的 Scratch 社交空间。', submit: '登录', busy: '正在登录…' },
  register: { heading: '创建账号', sub: '起个名字，几秒钟就好。', submit: '注册', busy: '正在创建…' },
} as const;

interface AuthFormProps {
  form: AuthFormState;
  desktop: boolean;
  onForgotPassword: () => void;
  children?: React.ReactNode;
}

/** One form with the two tabs "登录" and "注册新账号". */
export function AuthForm({ form, desktop, onForgotPassword, children }: AuthFormProps) {
  const ids = useId();
  const texts = TEXTS[form.mode];
  const registering = form.mode === 'register';
  return (
    <form
      className="wc-auth-form"
      noValidate
      onSubmit={(event) => {
        event.preventDefault();
        void form.submit();
      }}
    >
      <div className="wc-auth-tabs" role="tablist">
        <button type="button" role="tab" aria-selected={!registering} onClick={() => form.setMode('login')}>
          登录
        </button>
        <button type="button" role="tab" aria-selected={registering} onClick={() => form.setMode('register')}>
          注册新账号
        </button>
      </div>
      <header className="wc-auth-head">
        <h1>{texts.heading}</h1>
        <p>{texts.sub}</p>
      </header>
      <div className="wc-field">
        <label htmlFor={`${ids}-name`}>用户名</label>
        <input
          id={`${ids}-name`}
          className="wc-input"
          value={form.values.username}
          autoComplete="username"
          autoFocus
          aria-describedby={registering ? `${ids}-hint` : undefined}
          onChange={(event) => form.set('username', event.target.value)}
        />
        {registering && (
          <small id={`${ids}-hint`} className="wc-hint-text">
            {USERNAME_HINT}
          </small>
        )}
      </div>
      {registering && (
        <div className="wc-field">
          <label htmlFor={`${ids}-nick`}>
            昵称 <em className="wc-optional">选填</em>
          </label>
          <input
            id={`${ids}-nick`}
            className="wc-input"
            value={form.values.nickname}
            autoComplete="nickname"
            onChange={(event) => form.set('nickname', event.target.value)}
          />
        </div>
      )}
      <PasswordField
        label="密码"
        value={form.values.password}
        onChange={(value) => form.set('password', value)}
        visible={form.showPassword}
        onToggle={form.toggleShowPassword}
        autoComplete={registering ? 'new-password' : 'current-password'}
      />
      {registering && (
        <PasswordField
          label="确认密码"
          value={form.values.confirm}
          onChange={(value) => form.set('confirm', value)}
          visible={form.showConfirm}
          onToggle={form.toggleShowConfirm}
          autoComplete="new-password"
        />
      )}
      {form.shownValidationError && (
        <p className="wc-error-text" role="alert" data-kind="validation">
          {form.shownValidationError}
        </p>
      )}
      {form.error && (
        <p className="wc-error-text wc-auth-error" role="alert" data-kind="request">
          {form.error}
        </p>
      )}
      <button type="submit" className="wc-button wc-button-primary wc-auth-submit" disabled={form.pending || form.validationError !== null}>
        {form.pending ? texts.busy : texts.submit}
      </button>
      <div className="wc-auth-extra">
        {desktop && <span className="wc-hint-text">登录后会自动保存登录状态</span>}
        <button type="button" className="wc-link-button" onClick={onForgotPassword}>
          忘记密码？
        </button>
      </div>
      {children}
    </form>
  );
}
