// The "软件更新" card of the settings page: state of the flow, its one main action, and the
// update preferences.
import { useEffect, useState, type ReactNode } from 'react';
import { SettingsRow, SettingsSection } from '../settings/SettingsSection';
import { Switch } from '../settings/tabs/Switch';
import { isDesktopShell } from '../shell/host';
import { UP_TO_DATE_MESSAGE } from './checkResult';
import { UpdateProgressBar } from './ProgressBar';
import { useDesktopUpdateStore, type DesktopUpdateState } from './store';
import { lastCheckedText } from './texts';
import './update.css';

const FORCED_NOTICE = '当前版本已停止支持，请更新后继续使用';

function useNow(periodMs: number): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), periodMs);
    return () => clearInterval(timer);
  }, [periodMs]);
  return now;
}

function Button(props: { children: ReactNode; onClick?: () => void; disabled?: boolean; primary?: boolean }) {
  return (
    <button
      type="button"
      className={props.primary ? 'wc-update-button is-primary' : 'wc-update-button'}
      disabled={props.disabled}
      onClick={props.onClick}
    >
      {props.children}
    </button>
  );
}

function StatusLine({ state, now }: { state: DesktopUpdateState; now: number }) {
  const checked = lastCheckedText(state.lastCheckedAt, now);
  const latest = state.latestVersion ?? '';
  let text: ReactNode;
  let actions: ReactNode;
  switch (state.phase) {
    case 'checking':
      return (
        <div className="wc-update-card-status">
          <span>正在检查更新…</span>
          <Button disabled>检查中</Button>
        </div>
      );
    case 'available':
      text = `发现新版本 v${latest}${state.forced ? `（${FORCED_NOTICE}）` : ''}`;
      actions = (
        <>
          {state.changelog && <Button onClick={() => state.setUpdateDialogOpen(true)}>查看更新内容</Button>}
          <Button primary onClick={() => void state.downloadUpdate()}>
            下载并安装
          </Button>
        </>
      );
      break;
    case 'downloading':
      text = `正在下载 v${latest}`;
      actions = <Button onClick={() => void state.cancelUpdateDownload()}>取消</Button>;
      break;
    case 'ready':
    case 'installing':
      text = `v${latest} 已下载，重启即可完成更新`;
      actions = (
        <Button primary disabled={state.phase === 'installing'} onClick={() => void state.installUpdate()}>
          {state.phase === 'installing' ? '正在启动安装…' : '安装并重启'}
        </Button>
      );
      break;
    default:
      text =
        state.phase === 'error' ? '检查失败' : state.phase === 'upToDate' ? state.message || UP_TO_DATE_MESSAGE : checked;
      actions = <Button onClick={() => void state.checkForUpdate(true)}>检查更新</Button>;
  }
  const suffix = state.phase !== 'idle' && state.lastCheckedAt !== null ? ` · ${checked}` : '';
  return (
    <div className="wc-update-card-status">
      <span>
        {text}
        {suffix}
      </span>
      <span className="wc-update-card-actions">{actions}</span>
    </div>
  );
}

/** `children` go at the end of the card (the change-log row). */
export function UpdateSettingsCard({ children }: { children?: ReactNode }) {
  const state = useDesktopUpdateStore();
  const now = useNow(30_000);
  if (!isDesktopShell()) return null;
  return (
    <SettingsSection title="软件更新">
      <div className="wc-update-card-version">当前版本 v{state.currentVersion}</div>
      <StatusLine state={state} now={now} />
      {state.phase === 'downloading' && <UpdateProgressBar downloaded={state.downloaded} total={state.total} />}
      {state.phase === 'error' && state.error && <p className="wc-update-error">{state.error}</p>}
      <SettingsRow label="自动检查更新" detail="启动后和每隔几小时检查一次，有新版本时提醒你。不会在你不知情时安装。">
        <Switch label="自动检查更新" checked={state.autoCheck} onChange={state.setAutoCheck} />
      </SettingsRow>
      <SettingsRow label="接收测试版" detail="提前体验还在测试的新版本，可能不太稳定。关掉后只接收正式版。">
        <Switch
          label="接收测试版"
          checked={state.channel === 'beta'}
          onChange={(on) => state.setUpdateChannel(on ? 'beta' : 'stable')}
        />
      </SettingsRow>
      {state.skippedVersion && (
        <SettingsRow label="已跳过的版本" detail={`v${state.skippedVersion} 不会再自动提醒，手动检查仍然可以安装。`} />
      )}
      {children}
    </SettingsSection>
  );
}
