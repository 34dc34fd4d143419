import { useState } from 'react';
import { apiRequest } from '../../../core/api/request';
import { PRESENCE_LABELS } from '../../../core/records/presence';
import { isSignedInUser } from '../../../core/records/users';
import { useAppStore } from '../../../core/state/store';
import { SettingsSection } from '../SettingsSection';
import { presencePayload, PRESENCE_TEXT_MAX } from './profileForm';

const PRESETS = ['online', 'creating', 'busy', 'dnd', 'away'] as const;
const SAVE_FAILED = '在线状态保存失败，请稍后再试。';

/** The user's presence: presets are saved at once, the custom text on blur or Enter. */
export function PresenceSection() {
  const user = useAppStore((s) => s.currentUser);
  const status = typeof user?.presence_status === 'string' ? user.presence_status : 'online';
  const savedText = typeof user?.presence_text === 'string' ? user.presence_text : '';
  const [text, setText] = useState(savedText);
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);

  const save = async (body: { presence_status: string; presence_text: string | null }) => {
    setSaving(true);
    setError(null);
    try {
      const answer = await apiRequest<unknown>('/users/me/presence', { method: 'PATCH', body });
      if (isSignedInUser(answer)) useAppStore.getState().setCurrentUser(answer);
      setText(body.presence_text ?? '');
    } catch {
      setError(SAVE_FAILED);
    } finally {
      setSaving(false);
    }
  };

  const saveText = () => {
    if (text.trim() === savedText.trim() && (text.trim() === '' ? status !== 'custom' : status === 'custom')) return;
    void save(presencePayload({ text }, status));
  };

  return (
    <SettingsSection title="在线状态" description="其他人会在资料卡和成员列表里看到它。">
      <div className="wc-presence-presets" role="radiogroup" aria-label="在线状态">
        {PRESETS.map((preset) => (
          <button
            key={preset}
            type="button"
            role="radio"
            aria-checked={status === preset}
            className="wc-chip"
            disabled={saving}
            onClick={() => void save(presencePayload({ status: preset }, status))}
          >
            <span className={`wc-presence-dot wc-presence-${preset}`} />
            {PRESENCE_LABELS[preset]}
          </button>
        ))}
        <span className="wc-chip" data-static aria-checked={status === 'custom'} role="radio">
          {PRESENCE_LABELS.custom}
        </span>
      </div>
      <label className="wc-field">
        <span>自定义状态（{[...text].length}/{PRESENCE_TEXT_MAX}）</span>
        <input
          className="wc-input"
          value={text}
          maxLength={PRESENCE_TEXT_MAX}
          placeholder="写一句现在在做什么"
          onChange={(event) => setText(event.target.value)}
          onBlur={saveText}
          onKeyDown={(event) => {
            if (event.key === 'Enter') {
              event.preventDefault();
              saveText();
            }
          }}
        />
      </label>
      {error && <p className="wc-error-text">{error}</p>}
    </SettingsSection>
  );
}
