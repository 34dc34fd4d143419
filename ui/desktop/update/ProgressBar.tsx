// Download progress: a determinate bar when the size is known, else a moving indeterminate one.
import { downloadPercent, progressLabels } from './texts';

export function UpdateProgressBar({ downloaded, total }: { downloaded: number; total: number | null }) {
  const percent = downloadPercent(downloaded, total);
  const labels = progressLabels(downloaded, total);
  return (
    <div className="wc-update-progress">
      <div
        className={percent === null ? 'wc-update-progress-track is-indeterminate' : 'wc-update-progress-track'}
        role="progressbar"
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={percent ?? undefined}
      >
        <div className="wc-update-progress-fill" style={percent === null ? undefined : { width: `${percent}%` }} />
      </div>
      <div className="wc-update-progress-labels">
        <span>{labels.left}</span>
        <span>{labels.right}</span>
      </div>
    </div>
  );
}
