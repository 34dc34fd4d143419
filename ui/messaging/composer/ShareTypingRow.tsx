// Settings row "向他人显示我正在输入": PATCH /users/me with `share_typing`.
import { useState } from 'react';
import { apiRequest } from '../../core/api/request';
import { isUserRecord, sharesTyping } from '../../core/records/users';
import { useAppStore } from '../../core/state/store';

const DESCRIPTION = '关闭后别人看不到你正在输入，你仍然能看到别人的。';

export function ShareTypingRow() {
  const user = useAppStore((s) => s.currentUser);
  const setCurrentUser = useAppStore((s) => s.setCurrentUser);
  const [requested, setRequested] = useState<boolean | null>(null);
  const [failed, setFailed] = useState(false);
  const checked = requested ?? sharesTyping(user);

  const change = async (next: boolean) => {
    setRequested(next);
    setFailed(false);
    try {
      const answer = await apiRequest('/users/me', { method: 'PATCH', body: { share_typing: next } });
      if (isUserRecord(answer)) setCurrentUser(answer);
    } catch {
      setFailed(true);
    } finally {
      setRequested(null);
    }
  };

  return (
    <div className="cmp-setting-row">
      <div>
        <div className="cmp-setting-label">向他人显示我正在输入</div>
        <div className="cmp-setting-description">{failed ? '保存失败，请重试。' : DESCRIPTION}</div>
      </div>
      <button
        type="button"
        role="switch"
        aria-checked={checked}
        aria-label="向他人显示我正在输入"
        className="wc-switch"
        disabled={requested !== null || !user}
        onClick={() => void change(!checked)}
      >
        <span className="wc-switch-knob" />
      </button>
    </div>
  );
}
