import { useRef, useState } from 'react';
import type { SlotMode, SlotSettings } from './soundSettings';
import { SOUND_TEXTS, customSoundStatus } from './soundFileChecks';
import type { SoundSlotInfo } from './soundSlots';
import { previewSound } from './pageAlerts';
import { soundEditor } from './pageSounds';

function slotStatus(settings: SlotSettings, busy: boolean, missing: boolean): string {
  if (busy) return '处理中…';
  if (settings.mode === 'off') return '已关闭';
  if (settings.mode === 'custom' && settings.custom) {
    return missing ? SOUND_TEXTS.missingAudio : customSoundStatus(settings.custom.name, settings.custom.duration);
  }
  return '默认声音';
}

/** One sound: label, hint and status, "试听", "更换" and the default / off / custom choice. */
export function SoundSlotRow({
  info,
  settings,
  storable,
  missing,
}: {
  info: SoundSlotInfo;
  settings: SlotSettings;
  storable: boolean;
  missing: boolean;
}) {
  const picker = useRef<HTMLInputElement>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const off = settings.mode === 'off';
  const hasCustom = settings.custom !== null;

  const run = async (action: () => Promise<{ error: string | null }>) => {
    setBusy(true);
    setError(null);
    try {
      setError((await action()).error);
    } finally {
      setBusy(false);
    }
  };
  const choose = (mode: SlotMode) => {
    if (mode !== settings.mode) void run(() => soundEditor.setMode(info.slot, mode));
  };
  const picked = (files: FileList | null) => {
    const file = files?.[0];
    if (picker.current) picker.current.value = '';
    if (file) void run(() => soundEditor.upload(info.slot, file));
  };
  const choice = (mode: SlotMode, label: string) => (
    <button
      type="button"
      role="radio"
      aria-checked={settings.mode === mode}
      className="wc-chip"
      disabled={busy}
      onClick={() => choose(mode)}
    >
      {label}
    </button>
  );

  return (
    <div className="wc-sound-slot" data-slot={info.slot}>
      <div className="wc-settings-row">
        <div className="wc-settings-row-text">
          <span className="wc-settings-row-label">{info.label}</span>
          <span className="wc-settings-row-detail">{info.hint}</span>
          <span className="wc-sound-status">{slotStatus(settings, busy, missing)}</span>
        </div>
        <div className="wc-sound-actions">
          <button
            type="button"
            className="wc-button"
            disabled={off}
            title={off ? '这一种已经关掉了' : undefined}
            onClick={() => void previewSound(info.slot)}
          >
            试听
          </button>
          {hasCustom && storable && (
            <button type="button" className="wc-button" disabled={busy} onClick={() => picker.current?.click()}>
              更换
            </button>
          )}
          <div className="wc-sound-choice" role="radiogroup" aria-label={`${info.label}的声音`}>
            {choice('default', '默认')}
            {choice('off', '关闭')}
            {hasCustom
              ? choice('custom', '自定义')
              : storable && (
                  <button type="button" className="wc-chip" disabled={busy} onClick={() => picker.current?.click()}>
                    上传…
                  </button>
                )}
          </div>
          <input
            ref={picker}
            type="file"
            accept="audio/*,.webm"
            hidden
            aria-label={`${info.label}的声音文件`}
            onChange={(event) => picked(event.currentTarget.files)}
          />
        </div>
      </div>
      {error && (
        <p className="wc-sound-error" role="alert">
          {error}
        </p>
      )}
    </div>
  );
}
