import { useState } from 'react';
import { ShieldAlert } from 'lucide-react';
import { useAppStore } from '../../core/state/store';
import {
  SUSPENSION_TEXT,
  SUSPENSION_TITLE,
  suspensionReasonText,
  suspensionTermText,
} from '../../core/session/suspensionText';
import { Dialog } from '../common/Dialog';
import { StandingView } from './standing/StandingView';
import './session.css';

/** Stays above every screen until closed; closing clears the suspension. */
export function SuspensionNotice() {
  const suspension = useAppStore((s) => s.accountSuspension);
  const clear = useAppStore((s) => s.setAccountSuspension);
  const [appealOpen, setAppealOpen] = useState(false);
  if (!suspension) return null;
  const appealToken = typeof suspension.appeal_token === 'string' && suspension.appeal_token !== '' ? suspension.appeal_token : null;
  return (
    <div className="wc-suspension-layer" data-window-action="">
      <div className="wc-suspension" role="alertdialog" aria-modal="true" aria-labelledby="wc-suspension-title">
        <div className="wc-suspension-icon">
          <ShieldAlert size={26} />
        </div>
        <h2 id="wc-suspension-title">{SUSPENSION_TITLE}</h2>
        <p className="wc-suspension-text">{SUSPENSION_TEXT}</p>
        <dl>
          <dt>封禁原因</dt>
          <dd>{suspensionReasonText(suspension)}</dd>
          <dt>封禁期限</dt>
          <dd>{suspensionTermText(suspension)}</dd>
        </dl>
        <div className="wc-suspension-actions">
          {appealToken && (
            <button type="button" className="wc-button" onClick={() => setAppealOpen(true)}>
              查看处罚并申诉
            </button>
          )}
          <button
            type="button"
            className="wc-button wc-button-primary"
            onClick={() => {
              setAppealOpen(false);
              clear(null);
            }}
          >
            知道了
          </button>
        </div>
      </div>
      {appealOpen && appealToken && (
        <Dialog title="处罚与申诉" width={560} onClose={() => setAppealOpen(false)}>
          <StandingView appealToken={appealToken} />
        </Dialog>
      )}
    </div>
  );
}
