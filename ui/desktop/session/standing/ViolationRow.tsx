import { useState } from 'react';
import { errorText } from '../../../core/api/errors';
import {
  APPEAL_MAX,
  APPEAL_MIN,
  appealExplanation,
  appealSendable,
  appealStatusText,
  chinaTime,
  violationResultLine,
  violationScoreText,
} from './standingText';

type Rec = Record<string, unknown>;

function AppealForm({ onSend, onCancel }: { onSend: (text: string) => Promise<void>; onCancel: () => void }) {
  const [text, setText] = useState('');
  const [sending, setSending] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const send = async () => {
    setSending(true);
    setError(null);
    try {
      await onSend(text.trim());
    } catch (failure) {
      setError(errorText(failure, '申诉提交失败，请稍后重试。'));
      setSending(false);
    }
  };
  return (
    <div className="wc-appeal-form">
      <textarea
        className="wc-textarea"
        value={text}
        maxLength={APPEAL_MAX}
        placeholder="说明你认为处理有误的理由。每条处罚只能申诉一次，请写清楚。"
        onChange={(event) => setText(event.target.value)}
      />
      <div className="wc-appeal-actions">
        <span className="wc-hint-text">
          {[...text].length}/{APPEAL_MAX}，至少 {APPEAL_MIN} 个字
        </span>
        <button type="button" className="wc-button" onClick={onCancel} disabled={sending}>
          取消
        </button>
        <button type="button" className="wc-button wc-button-primary" disabled={sending || !appealSendable(text)} onClick={() => void send()}>
          {sending ? '提交中…' : '提交申诉'}
        </button>
      </div>
      {error && <p className="wc-error-text">{error}</p>}
    </div>
  );
}

/** One violation with its penalty, appeal progress and, where allowed, the appeal form. */
export function ViolationRow({ violation, onAppeal }: { violation: Rec; onAppeal: (id: number, text: string) => Promise<void> }) {
  const [appealing, setAppealing] = useState(false);
  const id = typeof violation.id === 'number' ? violation.id : null;
  const status = appealStatusText(violation);
  const explanation = appealExplanation(violation);
  const summary = typeof violation.summary === 'string' ? violation.summary : '';
  return (
    <li className="wc-violation">
      <div className="wc-violation-head">
        <strong>{typeof violation.category_label === 'string' ? violation.category_label : '违规'}</strong>
        <span className="wc-tag">{violationScoreText(violation)}</span>
        {violation.under_review === true && <span className="wc-tag">管理员复核中</span>}
        {status && <span className="wc-tag" data-tone="accent">{status}</span>}
        <span className="wc-violation-time">{chinaTime(violation.created_at)}</span>
      </div>
      {summary && <p className="wc-violation-summary">{summary}</p>}
      <p className="wc-violation-result">{violationResultLine(violation)}</p>
      {explanation && <p className="wc-violation-appeal">{explanation}</p>}
      {violation.can_appeal === true && id !== null && !appealing && (
        <button type="button" className="wc-button" onClick={() => setAppealing(true)}>
          申诉
        </button>
      )}
      {appealing && id !== null && (
        <AppealForm
          onCancel={() => setAppealing(false)}
          onSend={async (text) => {
            await onAppeal(id, text);
            setAppealing(false);
          }}
        />
      )}
    </li>
  );
}
