// Title-bar indicator of a pending update; clicking it opens the update sheet.
import { isDesktopShell } from '../shell/host';
import { useDesktopUpdateStore } from './store';
import { downloadPercent } from './texts';
import './update.css';

export function UpdatePill() {
  const phase = useDesktopUpdateStore((s) => s.phase);
  const latestVersion = useDesktopUpdateStore((s) => s.latestVersion);
  const percent = useDesktopUpdateStore((s) => downloadPercent(s.downloaded, s.total) ?? 0);
  const open = useDesktopUpdateStore((s) => s.setUpdateDialogOpen);
  if (!isDesktopShell()) return null;
  let label: string;
  if (phase === 'available') label = `新版本 v${latestVersion ?? ''}`;
  else if (phase === 'downloading') label = `下载更新 ${percent}%`;
  else if (phase === 'ready') label = '重启以更新';
  else return null;
  return (
    <button type="button" className="wc-update-pill" data-phase={phase} onClick={() => open(true)}>
      {label}
    </button>
  );
}
