import { useState } from 'react';
import { useAppStore } from '../../core/state/store';
import { isPermissionGranted, requestPermission } from '../../desktop/shell/notifications';
import { SettingsRow, SettingsSection } from '../../desktop/settings/SettingsSection';
import { Switch } from '../../desktop/settings/tabs/Switch';
import { askPermission, pagePermission, permissionDescription, type PermissionState } from './notificationPermission';

/** "消息提醒": the desktop notification switch. */
export function NotificationSettings() {
  const mode = useAppStore((s) => s.browserNotificationMode);
  const setMode = useAppStore((s) => s.setBrowserNotificationMode);
  const [permission, setPermission] = useState<PermissionState>(pagePermission);
  const [asking, setAsking] = useState(false);

  const change = async (on: boolean) => {
    if (!on) {
      setMode('off');
      return;
    }
    setAsking(true);
    const state = await askPermission({ isPermissionGranted, requestPermission });
    setAsking(false);
    setPermission(state);
    setMode(state === 'granted' ? 'on' : 'off');
  };

  return (
    <SettingsSection title="消息提醒">
      <SettingsRow label="系统通知" detail={permissionDescription(permission)}>
        <Switch label="系统通知" checked={mode === 'on'} disabled={asking} onChange={(on) => void change(on)} />
      </SettingsRow>
    </SettingsSection>
  );
}
