// Whether the start-up restore is still running (the restoring screen is shown meanwhile).
import { useStore } from 'zustand';
import { createStore } from 'zustand/vanilla';
import { restoreSession } from './restore';

const restoreStore = createStore<{ restoring: boolean }>(() => ({ restoring: false }));
let started = false;

/** Runs the restore once per page load. */
export function startSessionRestore(desktop: boolean): void {
  if (started) return;
  started = true;
  // Desktop mode reads local storage synchronously: no restoring screen to show.
  if (desktop) {
    void restoreSession(true);
    return;
  }
  restoreStore.setState({ restoring: true });
  void restoreSession(false).finally(() => restoreStore.setState({ restoring: false }));
}

export function useRestoring(): boolean {
  return useStore(restoreStore, (s) => s.restoring);
}
