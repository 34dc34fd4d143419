// The update part of the settings page: the "软件更新" card and the change-log row in the
// desktop application; only the change-log row (with both platforms) in a browser.
import { SettingsSection } from '../settings/SettingsSection';
import { isDesktopShell } from '../shell/host';
import { BROWSER_CHANGELOG, ChangelogRow } from './ChangelogDialog';
import { UpdateSettingsCard } from './UpdateSettingsCard';

export function UpdateAboutSection() {
  if (!isDesktopShell()) {
    return (
      <SettingsSection title="更新日志">
        <ChangelogRow {...BROWSER_CHANGELOG} channel="stable" />
      </SettingsSection>
    );
  }
  return (
    <UpdateSettingsCard>
      <ChangelogRow platforms={['windows']} />
    </UpdateSettingsCard>
  );
}
