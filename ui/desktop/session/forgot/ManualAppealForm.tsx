import { useState } from 'react';
import { errorText } from '../../../core/api/errors';
import { postPasswordResetRequest } from '../../../core/session/authApi';
import { CCW_PROFILE_LINK_ERROR, isCcwStudentProfileLink } from '../../../core/session/ccwLinks';
import { charCount, PASSWORD_MIN } from '../../../core/session/credentials';

const REASON_MIN = 10;

/** "忘记密码申诉": reviewed by administrators, never resets the password by itself. */
export function ManualAppealForm({ username, accountExists }: { username: string; accountExists: boolean }) {
  const [link, setLink] = useState('');
  const [password, setPassword] = useState('');
  const [reason, setReason] = useState('');
  const [sending, setSending] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [sent, setSent] = useState(false);

  const linkOk = isCcwStudentProfileLink(link);
  const passwordOk = charCount(password) >= PASSWORD_MIN;
  const reasonOk = charCount(reason.trim()) >= REASON_MIN;
  const submittable = accountExists && linkOk && passwordOk && reasonOk && !sending;

  if (sent) {
    return (
      <div className="wc-forgot-done">
        <h3>申请已提交</h3>
        <p>管理员会根据你提交的 CCW 主页、理由、提交 IP 和账号注册 IP 判断账号归属。审核通过后，会将账号密码重置为你填写的新密码。</p>
      </div>
    );
  }

  const submit = async () => {
    setSending(true);
    setError(null);
    try {
      await postPasswordResetRequest({
        username: username.trim(),
        ccw_profile_url: link.trim(),
        requested_password: password,
        reason: reason.trim(),
      });
      setSent(true);
    } catch (failure) {
      setError(errorText(failure, '提交失败，请稍后再试。'));
    } finally {
      setSending(false);
    }
  };

  return (
    <form
      className="wc-forgot-form"
      onSubmit={(event) => {
        event.preventDefault();
        if (submittable) void submit();
      }}
    >
      <div className="wc-forgot-heading">
        <h3>忘记密码申诉</h3>
        <p>提交后由后台管理员人工审核，不会自动重置密码。</p>
      </div>
      <label className="wc-field">
        <span>CCW 主页链接</span>
        <input className="wc-input" value={link} onChange={(event) => setLink(event.target.value)} placeholder="https://www.ccw.site/student/…" />
      </label>
      {link.trim() !== '' && !linkOk && <p className="wc-error-text">{CCW_PROFILE_LINK_ERROR}</p>}
      <label className="wc-field">
        <span>新密码</span>
        <input className="wc-input" type="password" autoComplete="new-password" value={password} onChange={(event) => setPassword(event.target.value)} />
      </label>
      {password !== '' && !passwordOk && <p className="wc-error-text">新密码至少需要 6 位。</p>}
      <label className="wc-field">
        <span>申诉理由（至少 {REASON_MIN} 个字）</span>
        <textarea
          className="wc-textarea"
          value={reason}
          onChange={(event) => setReason(event.target.value)}
          placeholder="说明这个账号为什么属于你，例如注册时间、常用的群聊、好友等。"
        />
      </label>
      {error && <p className="wc-error-text">{error}</p>}
      <button type="submit" className="wc-button wc-button-primary" disabled={!submittable}>
        {sending ? '提交中…' : '提交申诉'}
      </button>
    </form>
  );
}
