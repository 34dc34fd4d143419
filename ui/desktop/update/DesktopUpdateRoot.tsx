// Everything the desktop root mounts for updates: the check schedule, the one-time greeting
// after an update, and the update sheet.
import { useEffect } from 'react';
import { scheduleUpdateChecks } from './schedule';
import { useDesktopUpdateStore } from './store';
import { UpdateSheet } from './UpdateSheet';
import { showJustUpdatedToast } from './updateToasts';

export function useUpdateSchedule(): void {
  useEffect(() => scheduleUpdateChecks(), []);
}

/** Greets once with the version that the previous run installed. */
export function useJustUpdatedGreeting(): void {
  const justUpdatedTo = useDesktopUpdateStore((s) => s.justUpdatedTo);
  useEffect(() => {
    if (!justUpdatedTo) return;
    showJustUpdatedToast(justUpdatedTo);
    useDesktopUpdateStore.getState().clearJustUpdatedTo();
  }, [justUpdatedTo]);
}

export function DesktopUpdateRoot() {
  useUpdateSchedule();
  useJustUpdatedGreeting();
  return <UpdateSheet />;
}
