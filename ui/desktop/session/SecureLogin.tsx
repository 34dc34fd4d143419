import { useEffect, useRef, useState } from 'react';
import { ShieldCheck } from 'lucide-react';
import { buildSettings } from '../../core/config/settings';
import { getCookieSession } from '../../core/session/authApi';
import { completeSignIn, sessionFromAnswer } from '../../core/session/signIn';

const POPUP_NAME = 'wexachat-secure-login';
const SUCCESS_TYPE = 'wexachat.cookie-login.success';

/** Browser mode: sign in on the server's own page in a pop-up; the cookie then carries the session. */
export function SecureLogin() {
  const [message, setMessage] = useState<{ text: string; error: boolean } | null>(null);
  const syncing = useRef(false);

  useEffect(() => {
    const onMessage = (event: MessageEvent) => {
      // Only the server's login page may tell us that its cookie is set.
      if (event.origin !== buildSettings().secureLoginOrigin) return;
      const data = event.data as { type?: unknown } | null;
      if (!data || data.type !== SUCCESS_TYPE || syncing.current) return;
      syncing.current = true;
      setMessage({ text: '登录成功，正在同步会话...', error: false });
      getCookieSession()
        .then(sessionFromAnswer)
        .then((session) => completeSignIn(session, 'login', session.user.username, false))
        .catch(() => setMessage({ text: '没有检测到有效的安全登录会话，请先在弹窗中完成登录。', error: true }))
        .finally(() => {
          syncing.current = false;
        });
    };
    window.addEventListener('message', onMessage);
    return () => window.removeEventListener('message', onMessage);
  }, []);

  const open = () => {
    const url = `${buildSettings().apiBaseUrl}/login?origin=${encodeURIComponent(window.location.origin)}`;
    const popup = window.open(url, POPUP_NAME, 'width=460,height=680');
    setMessage(popup ? null : { text: '浏览器阻止了登录弹窗，请允许弹窗后重试。', error: true });
  };

  return (
    <div className="wc-secure-login">
      <button type="button" className="wc-button" onClick={open}>
        <ShieldCheck size={15} />
        安全登录
        <span className="wc-secure-badge">推荐</span>
      </button>
      {message && <p className={message.error ? 'wc-error-text' : 'wc-hint-text'}>{message.text}</p>}
    </div>
  );
}
