import { useState } from 'react';
import { errorText } from '../../../core/api/errors';
import { postChangeChallenge, postChangeConfirm } from '../../../core/session/authApi';
import { charCount, PASSWORD_MIN } from '../../../core/session/credentials';
import { useAppStore } from '../../../core/state/store';
import { openExternal } from '../../../messaging/content/openExternal';
import { CodeBox } from '../../session/CodeBox';
import { useCodeConfirmation } from '../../session/useCodeConfirmation';
import { SettingsSection } from '../SettingsSection';

interface Challenge {
  code: string;
  commentUrl: string | null;
}

function readChallenge(answer: unknown): Challenge | null {
  const record = typeof answer === 'object' && answer !== null ? (answer as Record<string, unknown>) : {};
  if (typeof record.code !== 'string' || record.code === '') return null;
  return { code: record.code, commentUrl: typeof record.comment_url === 'string' ? record.comment_url : null };
}

function ChangeFlow() {
  const [challenge, setChallenge] = useState<Challenge | null>(null);
  const [requesting, setRequesting] = useState(false);
  const [challengeError, setChallengeError] = useState<string | null>(null);
  const [password, setPassword] = useState('');
  const confirmation = useCodeConfirmation(() => postChangeConfirm(challenge!.code, password));

  const start = async () => {
    setRequesting(true);
    setChallengeError(null);
    confirmation.reset();
    try {
      const next = readChallenge(await postChangeChallenge());
      if (!next) throw new Error('生成验证码失败');
      setChallenge(next);
      setPassword('');
    } catch (error) {
      setChallengeError(errorText(error, '生成验证码失败'));
    } finally {
      setRequesting(false);
    }
  };

  if (confirmation.status === 'done') {
    return (
      <div className="wc-password-done">
        <p>密码已修改，下次登录请使用新密码。</p>
        <button
          type="button"
          className="wc-button"
          onClick={() => {
            confirmation.reset();
            setChallenge(null);
            setPassword('');
          }}
        >
          再次修改
        </button>
      </div>
    );
  }

  if (!challenge) {
    return (
      <div className="wc-password-start">
        <button type="button" className="wc-button wc-button-primary" disabled={requesting} onClick={() => void start()}>
          {requesting ? '生成中…' : '开始修改密码'}
        </button>
        {challengeError && <p className="wc-error-text">{challengeError}</p>}
      </div>
    );
  }

  const tooShort = charCount(password) < PASSWORD_MIN;
  return (
    <form
      className="wc-password-form"
      onSubmit={(event) => {
        event.preventDefault();
        if (!tooShort) confirmation.confirm();
      }}
    >
      <CodeBox code={challenge.code} />
      <p className="wc-settings-description">
        10 分钟内有效。用已绑定的 CCW 账号把验证码发到
        <button type="button" className="wc-link-button" onClick={() => void openExternal(challenge.commentUrl)}>
          这个作品的评论区
        </button>
        ，然后填写新密码提交。
      </p>
      <label className="wc-field">
        <span>新密码</span>
        <input
          className="wc-input"
          type="password"
          autoComplete="new-password"
          value={password}
          onChange={(event) => setPassword(event.target.value)}
        />
      </label>
      {password !== '' && tooShort && <p className="wc-error-text">新密码至少需要 6 位。</p>}
      {confirmation.retrying && (
        <p className="wc-hint-text">还没在评论区看到验证码，每 5 秒自动重试，评论发出后会自动完成。</p>
      )}
      {confirmation.status === 'failed' && (
        <p className="wc-error-text">{errorText(confirmation.error, '修改失败，请稍后再试')}</p>
      )}
      <div className="wc-form-actions">
        <button type="button" className="wc-button" onClick={() => void start()} disabled={requesting}>
          重新生成验证码
        </button>
        <button
          type="submit"
          className="wc-button wc-button-primary"
          disabled={tooShort || confirmation.status === 'sending'}
        >
          {confirmation.retrying ? '正在自动重试，点击手动验证' : confirmation.status === 'sending' ? '验证中…' : '确认修改'}
        </button>
      </div>
    </form>
  );
}

/** Password change proven by a code posted from the bound CCW account; no old password asked. */
export function PasswordChange() {
  const bound = useAppStore((s) => {
    const oid = s.currentUser?.ccw_student_oid;
    return typeof oid === 'string' && oid !== '';
  });
  if (!bound) {
    return <SettingsSection title="修改密码" description="修改密码需要先绑定 CCW 账号，用来验证是你本人。" />;
  }
  return (
    <SettingsSection title="修改密码">
      <ChangeFlow />
    </SettingsSection>
  );
}
