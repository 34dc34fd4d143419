// Automatic update checks: one shortly after start, then a few times a day while enabled.
import { isDesktopShell } from '../shell/host';
import { desktopUpdateStore } from './store';

export const FIRST_CHECK_DELAY_MS = 8_000;
export const CHECK_INTERVAL_MS = 14_400_000;

/** Starts the timers; returns the function that stops both. Outside the shell nothing runs. */
export function scheduleUpdateChecks(): () => void {
  if (!isDesktopShell()) return () => {};
  // The first check runs even with automatic checks off, so the settings card has something to show.
  const first = setTimeout(() => void desktopUpdateStore.getState().checkForUpdate(), FIRST_CHECK_DELAY_MS);
  const repeat = setInterval(() => {
    if (desktopUpdateStore.getState().autoCheck) void desktopUpdateStore.getState().checkForUpdate();
  }, CHECK_INTERVAL_MS);
  return () => {
    clearTimeout(first);
    clearInterval(repeat);
  };
}
