import { NotificationSettings } from './NotificationSettings';
import { SoundSettings } from './SoundSettings';
import './alerts.css';

/** The alert part of the general settings: desktop notifications and sounds. */
export function AlertSettings() {
  return (
    <>
      <NotificationSettings />
      <SoundSettings />
    </>
  );
}
