import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { invokeCommand } from '../../shell/commands';
import { isDesktopShell, isMacHost } from '../../shell/host';
import { useSettingsCompact } from '../compactContext';
import { SettingsRow, SettingsSection } from '../SettingsSection';
import { Switch } from './Switch';

const AUTOSTART_KEY = ['desktop-autostart'] as const;

async function readAutostart(): Promise<boolean> {
  if (!isDesktopShell()) return false;
  return Boolean(await invokeCommand('get_desktop_autostart_enabled', {}));
}

async function writeAutostart(enabled: boolean): Promise<boolean> {
  if (!isDesktopShell()) return false;
  return Boolean(await invokeCommand('set_desktop_autostart_enabled', { enabled }));
}

function useAutostart() {
  const client = useQueryClient();
  const state = useQuery({ queryKey: AUTOSTART_KEY, queryFn: readAutostart, retry: false });
  const save = useMutation({
    mutationFn: writeAutostart,
    onSuccess: (enabled) => client.setQueryData(AUTOSTART_KEY, enabled),
  });
  return { state, save, enabled: state.data === true };
}

/** The compact form's single row; a tap asks for the opposite of the current state. */
function CompactAutostartRow() {
  const { state, save, enabled } = useAutostart();
  const detail = save.isPending
    ? '正在保存自启动设置...'
    : save.isError
      ? '自启动设置保存失败，请重试。'
      : state.isPending
        ? '正在读取桌面端启动设置...'
        : '开机登录后自动启动 WexaChat 桌面端。';
  return (
    <SettingsSection title="启动">
      <SettingsRow label="开机自启动" detail={detail}>
        <Switch label="开机自启动" checked={enabled} disabled={state.isPending || save.isPending} onChange={() => save.mutate(!enabled)} />
      </SettingsRow>
    </SettingsSection>
  );
}

function StartupSection() {
  const { state, save, enabled } = useAutostart();
  return (
    <SettingsSection title="启动">
      <SettingsRow label="开机自动启动" detail={save.isError ? '保存失败，请重试。' : '登录 Windows 后自动打开 WexaChat。'}>
        <Switch
          label="开机自动启动"
          checked={enabled}
          disabled={state.isPending || save.isPending}
          onChange={(next) => save.mutate(next)}
        />
      </SettingsRow>
      <SettingsRow label="关闭窗口时" detail="点击右上角关闭按钮会隐藏到系统托盘，右键托盘图标可以退出。" />
    </SettingsSection>
  );
}

/** How the window behaves on this host: the Mac note, or the start-up switch elsewhere. */
export function WindowRows() {
  const compact = useSettingsCompact();
  if (!isDesktopShell()) return null;
  if (compact) return <CompactAutostartRow />;
  if (isMacHost()) {
    return (
      <SettingsSection title="窗口">
        <SettingsRow
          label="关闭窗口时"
          detail="点左上角的红色按钮只会隐藏窗口，点程序坞里的 WexaChat 图标重新打开；按 ⌘Q 退出。"
        />
      </SettingsSection>
    );
  }
  return <StartupSection />;
}
