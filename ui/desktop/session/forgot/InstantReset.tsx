import { useState } from 'react';
import { ExternalLink } from 'lucide-react';
import { errorText } from '../../../core/api/errors';
import { postResetConfirm } from '../../../core/session/authApi';
import { charCount, PASSWORD_MIN } from '../../../core/session/credentials';
import { openExternal } from '../../../messaging/content/openExternal';
import { CodeBox } from '../CodeBox';
import { useCodeConfirmation } from '../useCodeConfirmation';

export interface ResetChallenge {
  code: string;
  expiresIn: number | null;
  commentUrl: string | null;
}

export function readResetChallenge(answer: unknown): ResetChallenge | null {
  const record = typeof answer === 'object' && answer !== null ? (answer as Record<string, unknown>) : {};
  if (typeof record.code !== 'string' || record.code === '') return null;
  return {
    code: record.code,
    expiresIn: typeof record.expires_in === 'number' && Number.isFinite(record.expires_in) ? record.expires_in : null,
    commentUrl: typeof record.comment_url === 'string' ? record.comment_url : null,
  };
}

interface InstantResetProps {
  username: string;
  challenge: ResetChallenge;
  onBack: () => void;
  onSignIn: () => void;
}

/** "CCW 验证码快速重置": the code goes into a CCW comment; the server then accepts the new password. */
export function InstantReset({ username, challenge, onBack, onSignIn }: InstantResetProps) {
  const [password, setPassword] = useState('');
  const confirmation = useCodeConfirmation(() => postResetConfirm(username, challenge.code, password));
  const passwordOk = charCount(password) >= PASSWORD_MIN;

  if (confirmation.status === 'done') {
    return (
      <div className="wc-forgot-done">
        <h3>密码已重置</h3>
        <p>评论区验证码核实通过，账号 {username} 的密码已重置为你设置的新密码，现在可以直接登录。</p>
        <button type="button" className="wc-button wc-button-primary" onClick={onSignIn}>
          去登录
        </button>
      </div>
    );
  }

  const minutes = challenge.expiresIn === null ? null : Math.round(challenge.expiresIn / 60);
  return (
    <form
      className="wc-forgot-form"
      onSubmit={(event) => {
        event.preventDefault();
        if (passwordOk) confirmation.confirm();
      }}
    >
      <div className="wc-forgot-heading">
        <h3>CCW 验证码快速重置</h3>
        <p>{minutes === null ? '你的验证码' : `你的验证码（${minutes} 分钟内有效）`}</p>
      </div>
      <CodeBox code={challenge.code} />
      <ol className="wc-forgot-steps">
        <li>
          打开
          <button type="button" className="wc-link-button" onClick={() => void openExternal(challenge.commentUrl)}>
            这个作品的评论区 <ExternalLink size={12} />
          </button>
        </li>
        <li>用已绑定的 CCW 账号把验证码作为评论发出</li>
        <li>填写新密码（至少 6 位），然后点击“验证评论并重置密码”</li>
      </ol>
      <label className="wc-field">
        <span>新密码</span>
        <input className="wc-input" type="password" autoComplete="new-password" value={password} onChange={(event) => setPassword(event.target.value)} />
      </label>
      {password !== '' && !passwordOk && <p className="wc-error-text">新密码至少需要 6 位。</p>}
      {confirmation.retrying && (
        <p className="wc-hint-text">暂未在评论区检测到验证码，已开启每 5 秒自动重试；确认评论发送成功后会自动完成重置。</p>
      )}
      {confirmation.status === 'failed' && <p className="wc-error-text">{errorText(confirmation.error, '重置失败，请稍后再试。')}</p>}
      <div className="wc-form-actions">
        <button
          type="button"
          className="wc-button"
          onClick={() => {
            confirmation.reset();
            onBack();
          }}
        >
          返回申诉
        </button>
        <button type="submit" className="wc-button wc-button-primary" disabled={!passwordOk || confirmation.status === 'sending'}>
          {confirmation.retrying ? '正在自动重试，点击手动验证' : confirmation.status === 'sending' ? '验证中…' : '验证评论并重置密码'}
        </button>
      </div>
    </form>
  );
}
