import { useState } from 'react';
import { useAppStore } from '../../core/state/store';
import { SettingsRow, SettingsSection } from '../../desktop/settings/SettingsSection';
import { Switch } from '../../desktop/settings/tabs/Switch';
import { previewSound } from './pageAlerts';
import { soundEditor } from './pageSounds';
import { soundAssetStore } from './soundDatabase';
import { SOUND_SLOTS } from './soundSlots';
import { SoundSlotRow } from './SoundSlotRow';
import { useMissingCustomAudio, useSoundSettings } from './useSoundSettings';

function VolumeRow({ volume }: { volume: number }) {
  const [dragging, setDragging] = useState<number | null>(null);
  const shown = dragging ?? volume;
  // The new volume is stored and heard when the slider is let go.
  const release = () => {
    if (dragging === null) return;
    soundEditor.setVolume(dragging);
    setDragging(null);
    void previewSound('message');
  };
  return (
    <SettingsRow label="音量" detail="默认和自定义的声音都按这个音量放。">
      <div className="wc-sound-volume">
        <input
          type="range"
          min={0}
          max={100}
          step={1}
          value={shown}
          aria-label="音量"
          onChange={(event) => setDragging(Number(event.currentTarget.value))}
          onPointerUp={release}
          onKeyUp={release}
          onBlur={release}
        />
        <span>{shown}%</span>
      </div>
    </SettingsRow>
  );
}

/** "提示音": the master switch, the volume and the five sounds. */
export function SoundSettings() {
  const settings = useSoundSettings();
  const isMissing = useMissingCustomAudio(settings);
  const soundMode = useAppStore((s) => s.soundNotificationMode);
  const setSoundMode = useAppStore((s) => s.setSoundNotificationMode);
  const storable = soundAssetStore.available();

  return (
    <SettingsSection
      title="提示音"
      description={storable ? '每一种都可以换成自己的声音（1 MB 以内、最长 10 秒）。音频只保存在这台设备上，不会上传。' : undefined}
    >
      <SettingsRow label="播放提示音" detail="关掉后全部静音，下面各项的设置会留着。">
        <Switch label="播放提示音" checked={soundMode === 'on'} onChange={(on) => setSoundMode(on ? 'on' : 'off')} />
      </SettingsRow>
      <VolumeRow volume={settings.volume} />
      {SOUND_SLOTS.map((info) => {
        const slot = settings.slots[info.slot];
        return (
          <SoundSlotRow
            key={info.slot}
            info={info}
            settings={slot}
            storable={storable}
            missing={slot.custom !== null && isMissing(slot.custom.id)}
          />
        );
      })}
    </SettingsSection>
  );
}
