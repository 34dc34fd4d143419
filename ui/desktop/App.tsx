import { QueryProvider } from '../core/state/QueryProvider';
import { CrashGuard } from './root/CrashGuard';
import { DesktopRoot } from './root/DesktopRoot';
import { LiveConnection } from './root/LiveConnection';

/** From the outside in: crash guard, server-data cache, then the live connection beside the root. */
export function App() {
  return (
    <CrashGuard allowReload>
      <QueryProvider>
        <LiveConnection />
        <DesktopRoot />
      </QueryProvider>
    </CrashGuard>
  );
}
