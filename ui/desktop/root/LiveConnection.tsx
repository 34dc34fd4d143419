// The page's one live connection, mounted beside the desktop root for the whole run. It follows
// the session itself (a token starts it, a new token or user replaces it, sign-out stops it);
// unmounting (e.g. behind the crash card) closes it and "重试" opens it again.
import { useEffect } from 'react';
import { startRealtime, stopRealtime } from '../../core/realtime';

export function LiveConnection() {
  useEffect(() => {
    startRealtime();
    return () => stopRealtime();
  }, []);
  return null;
}
