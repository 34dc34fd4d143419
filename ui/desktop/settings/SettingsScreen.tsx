import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { useAppStore } from '../../core/state/store';
import { isDesktopShell } from '../shell/host';
import { COMPACT_SETTINGS_WIDTH, resolveSettingsTab, settingsGroups, type SettingsTabId } from './settingsTabs';
import { AboutTab } from './tabs/AboutTab';
import { GeneralTab } from './tabs/GeneralTab';
import { SecurityTab } from './tabs/SecurityTab';
import { SlotTab } from './tabs/SlotTab';
import { ProfileTab } from './profile/ProfileTab';
import { SettingsCompactContext } from './compactContext';
import './settings.css';

function TabContent({ tab }: { tab: SettingsTabId }) {
  switch (tab) {
    case 'account':
      return <ProfileTab />;
    case 'ccw':
      return <SecurityTab />;
    case 'appearance':
      return <SlotTab slot="appearance" />;
    case 'general':
      return <GeneralTab />;
    case 'reports':
      return <SlotTab slot="reports" />;
    case 'penalties':
      return <SlotTab slot="penalties" />;
    case 'about':
      return <AboutTab />;
  }
}

function useCompact(ref: React.RefObject<HTMLElement | null>): boolean {
  const [compact, setCompact] = useState(false);
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return;
    const measure = () => setCompact(element.getBoundingClientRect().width < COMPACT_SETTINGS_WIDTH);
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, [ref]);
  return compact;
}

/** The "settings" view: a menu of groups and tabs beside the tab's content. */
export function SettingsScreen() {
  const pending = useAppStore((s) => s.pendingSettingsTab);
  const clearPending = useAppStore((s) => s.clearPendingSettingsTab);
  const [tab, setTab] = useState<SettingsTabId>(() => resolveSettingsTab(useAppStore.getState().pendingSettingsTab));
  const screenRef = useRef<HTMLDivElement>(null);
  const contentRef = useRef<HTMLDivElement>(null);
  const compact = useCompact(screenRef);
  const groups = settingsGroups(isDesktopShell());
  const current = groups.flatMap((g) => g.tabs).find((t) => t.id === tab)!;

  useEffect(() => {
    if (pending === null) return;
    setTab(resolveSettingsTab(pending));
    clearPending();
  }, [pending, clearPending]);

  useLayoutEffect(() => {
    if (contentRef.current) contentRef.current.scrollTop = 0;
  }, [tab]);

  return (
    <div className="wc-settings" ref={screenRef} data-compact={compact || undefined}>
      <nav className="wc-settings-menu" aria-label="设置">
        <h2 className="wc-settings-title">设置</h2>
        {groups.map((group) => (
          <div className="wc-settings-group" key={group.label}>
            <div className="wc-settings-group-label">{group.label}</div>
            {group.tabs.map((item) => (
              <button
                key={item.id}
                type="button"
                className="wc-settings-tab"
                aria-current={item.id === tab ? 'page' : undefined}
                onClick={() => setTab(item.id)}
              >
                {item.label}
              </button>
            ))}
          </div>
        ))}
      </nav>
      <div className="wc-settings-content" ref={contentRef} data-tab={tab}>
        <header className="wc-settings-content-head">
          <h2>{current.label}</h2>
          {current.description && <p>{current.description}</p>}
        </header>
        <SettingsCompactContext.Provider value={compact}>
          <TabContent tab={tab} />
        </SettingsCompactContext.Provider>
      </div>
    </div>
  );
}
