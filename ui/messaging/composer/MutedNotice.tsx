import { Lock } from 'lucide-react';
import { formatMuteEnd } from '../../core/records/time';
import { useAppStore } from '../../core/state/store';

/** Shown instead of the editor while the user is muted. */
export function MutedNotice({ mutedUntil, reason }: { mutedUntil: string | null; reason: string | null }) {
  const openSettingsTab = useAppStore((s) => s.openSettingsTab);
  return (
    <div className="cmp-muted" role="status">
      <Lock size={18} aria-hidden="true" />
      <div className="cmp-muted-text">
        <strong>禁言中，{formatMuteEnd(mutedUntil)} 解除</strong>
        {reason && <span>原因：{reason}。</span>}
        <span>期间可以正常查看消息，但不能发言。</span>
      </div>
      <button type="button" className="cmp-link-button" onClick={() => openSettingsTab('penalties')}>
        查看处罚详情 / 申诉
      </button>
    </div>
  );
}
