import { APP_VERSION } from '../../update/appVersion';
import { isDesktopShell } from '../../shell/host';
import { SettingsRow, SettingsSection } from '../SettingsSection';
import { SettingsSlotView } from '../SettingsSlotView';

export function AboutTab() {
  return (
    <>
      <SettingsSection title="WexaChat">
        <SettingsRow label="版本" detail={`v${APP_VERSION}${isDesktopShell() ? ' · 桌面版' : ''}`} />
      </SettingsSection>
      <SettingsSlotView slot="about-update" />
    </>
  );
}
