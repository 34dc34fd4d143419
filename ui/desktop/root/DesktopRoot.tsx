import { useEffect, useLayoutEffect } from 'react';
import { useRestoring } from '../../core/session/restoreState';
import { useOnlineCountSync, useSessionCheck } from '../../core/session/useSessionCheck';
import { ToastViewport } from '../../core/state/ToastViewport';
import { useAppStore } from '../../core/state/store';
import { installLinkInterception } from '../../messaging/content/openExternal';
import { markDesktopMode } from '../shell/host';
import { RestoringScreen, SignInScreen } from '../session/SignInScreen';
import { SuspensionNotice } from '../session/SuspensionNotice';
import { TitleBar } from '../titlebar/TitleBar';
import { frameWindow } from '../titlebar/windowOps';
import { DesktopUpdateRoot } from '../update';
import { Workspace } from '../workspace/Workspace';
import { workspaceRegistry } from '../workspace/registry';
import { installActivityMarker } from './activityMarker';
import { rootElement, writeRootMarkers } from './rootMarkers';
import './desktopRoot.css';

/** Runs once when the root mounts: host marker, layout and window state, links, activity marker. */
function useDesktopSetup(): void {
  useEffect(() => {
    markDesktopMode();
    const store = useAppStore.getState();
    store.setLayoutMode('desktop');
    store.openWindow();
    if (useAppStore.getState().isFullscreen) store.toggleFullscreen();
    const removeLinks = installLinkInterception();
    const root = rootElement();
    const removeMarker = root
      ? installActivityMarker({ root, doc: document, win: window, onShellFocusChanged: frameWindow.onFocusChanged })
      : () => undefined;
    return () => {
      removeLinks();
      removeMarker();
    };
  }, []);
}

function Content() {
  const signedIn = useAppStore((s) => s.token !== null && s.currentUser !== null);
  const checking = useAppStore((s) => s.token !== null && s.currentUser === null);
  const restoring = useRestoring();
  if (signedIn) return <Workspace />;
  if (restoring || checking) return <RestoringScreen />;
  return <SignInScreen />;
}

function SessionLayers() {
  const signedIn = useAppStore((s) => s.token !== null && s.currentUser !== null);
  if (!signedIn) return null;
  return (
    <>
      {workspaceRegistry.frameLayers().map((Layer, index) => (
        <Layer key={index} />
      ))}
    </>
  );
}

/** The frame around the interface: title bar, content, update screens and notices. */
export function DesktopRoot() {
  const themeMode = useAppStore((s) => s.themeMode);
  const fontScale = useAppStore((s) => s.uiFontScale);
  useDesktopSetup();
  useSessionCheck();
  useOnlineCountSync();

  useLayoutEffect(() => {
    const root = rootElement();
    if (root) writeRootMarkers(root, fontScale);
  }, [fontScale]);

  const Appearance = workspaceRegistry.appearanceLayer();
  return (
    <main className="wc-desktop" data-layout="desktop" data-theme={themeMode} data-font-scale={fontScale}>
      {Appearance && <Appearance />}
      <TitleBar />
      <div className="wc-content">
        <Content />
      </div>
      <SessionLayers />
      <DesktopUpdateRoot />
      <SuspensionNotice />
      <ToastViewport />
    </main>
  );
}
