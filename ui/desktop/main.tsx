import { createRoot } from 'react-dom/client';
import { buildSettings } from '../core/config/settings';
import { installSessionEffects } from '../core/session/sessionEffects';
import { startSessionRestore } from '../core/session/restoreState';
import { queryClient } from '../core/state/queryClient';
import { useAppStore } from '../core/state/store';
import { isDesktopShell, markDesktopMode } from './shell/host';
import { App } from './App';
import './features';
import './app.css';

// Before anything renders, so that the first host check already sees the desktop shell.
markDesktopMode();

const mount = document.getElementById('root')!;
try {
  buildSettings();
} catch (error) {
  // A build without its required settings cannot talk to any server: say so instead of a blank page.
  mount.textContent = error instanceof Error ? error.message : String(error);
  throw error;
}

installSessionEffects(useAppStore, queryClient);
startSessionRestore(isDesktopShell());
createRoot(mount).render(<App />);
