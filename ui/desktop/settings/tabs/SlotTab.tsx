import type { SettingsSlot } from '../../workspace/registry';
import { SettingsSlotView } from '../SettingsSlotView';

/** A tab whose whole content belongs to another feature. */
export function SlotTab({ slot }: { slot: SettingsSlot }) {
  return (
    <div className="wc-settings-slot">
      <SettingsSlotView slot={slot} />
    </div>
  );
}
