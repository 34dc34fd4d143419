import { useState } from 'react';
import { Link } from 'lucide-react';
import { apiRequest } from '../../../core/api/request';
import { errorText } from '../../../core/api/errors';
import { useTimedFlag } from '../../common/useFlag';
import { copyToClipboard } from '../../common/clipboard';

/** Copies an invite link to the user's own page. */
export function ProfileLinkButton({ userId }: { userId: number }) {
  const [copied, flag] = useTimedFlag(1_800);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  const copy = async () => {
    setBusy(true);
    setError(null);
    try {
      const answer = await apiRequest<{ token?: unknown }>(`/invites/user/${userId}`, { method: 'POST' });
      if (typeof answer?.token !== 'string' || answer.token === '') throw new Error('分享链接生成失败');
      const link = `${window.location.origin}/?invite=${encodeURIComponent(answer.token)}`;
      if (!(await copyToClipboard(link))) throw new Error('分享链接生成失败');
      flag();
    } catch (failure) {
      setError(errorText(failure, '分享链接生成失败'));
    } finally {
      setBusy(false);
    }
  };

  return (
    <div className="wc-profile-link">
      <button type="button" className="wc-button" disabled={busy} onClick={() => void copy()}>
        <Link size={15} />
        {copied ? '已复制主页链接' : '复制个人主页链接'}
      </button>
      {error && <span className="wc-error-text">{error}</span>}
    </div>
  );
}
