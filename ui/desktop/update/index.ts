// The update flow's public face: what the frame and the settings page mount.
export { DesktopUpdateRoot, useJustUpdatedGreeting, useUpdateSchedule } from './DesktopUpdateRoot';
export { UpdatePill } from './UpdatePill';
export { UpdateSettingsCard } from './UpdateSettingsCard';
export { UpdateSheet } from './UpdateSheet';
export { UpdateAboutSection } from './UpdateAboutSection';
export { BROWSER_CHANGELOG, ChangelogDialog, ChangelogRow } from './ChangelogDialog';
export { desktopUpdateStore, useDesktopUpdateStore, type DesktopUpdateState, type UpdatePhase } from './store';
export { scheduleUpdateChecks } from './schedule';
export { parseChangelog } from './changelog';
export { parseArtifact, parseRelease } from './release';
export { fetchLatestRelease, fetchReleases } from './releaseApi';
