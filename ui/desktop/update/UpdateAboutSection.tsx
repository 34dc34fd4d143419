// The update part of the settings page: the "软件更新" card and the change-log row in the
// desktop application; only the change-log row (with both platforms) in a browser.
import { isDesktopShell } from '../shell/host';
import { BROWSER_CHANGELOG, ChangelogRow } from './ChangelogDialog';
import { UpdateSettingsCard } from './UpdateSettingsCard';

export function UpdateAboutSection() {
  if (!isDesktopShell()) return <ChangelogRow {...BROWSER_CHANGELOG} channel="stable" />;
  return (
    <>
      <UpdateSettingsCard />
      <ChangelogRow platforms={['windows']} />
    </>
  );
}
