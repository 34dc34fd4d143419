import { SettingsSlotView } from '../SettingsSlotView';
import { WindowRows } from './WindowRows';

export function GeneralTab() {
  return (
    <>
      <SettingsSlotView slot="alerts" />
      <SettingsSlotView slot="typing" />
      <WindowRows />
    </>
  );
}
