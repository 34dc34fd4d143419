import { workspaceRegistry, type SettingsSlot } from '../workspace/registry';

/** What another feature registered for this place of the settings; nothing when none did. */
export function SettingsSlotView({ slot }: { slot: SettingsSlot }) {
  const Content = workspaceRegistry.settingsSlot(slot);
  return Content ? <Content /> : null;
}
