// What the update sheet says and offers in each phase.
import type { ReactNode } from 'react';
import { openExternal } from '../../messaging/content/openExternal';
import { ChangelogView } from './ChangelogView';
import { UP_TO_DATE_MESSAGE } from './checkResult';
import { UpdateProgressBar } from './ProgressBar';
import type { DesktopUpdateState } from './store';

export interface SheetButton {
  label: string;
  primary?: boolean;
  run: () => void;
}

export interface SheetContent {
  eyebrow: string;
  title: string;
  body: ReactNode;
  buttons: SheetButton[];
}

const FORCED_EYEBROW = '需要更新';
const INSTALL_NOTE_MAC = '安装时 WexaChat 会短暂关闭，替换好后自动重新打开。';
const INSTALL_NOTE_OTHER = '安装时 WexaChat 会短暂关闭，装好后自动重新打开。Windows 可能会弹出一次管理员权限确认。';

function upToDateTexts(state: DesktopUpdateState): { title: string; body: string } {
  const plain = !state.message || state.message === UP_TO_DATE_MESSAGE;
  return {
    title: plain ? UP_TO_DATE_MESSAGE : '暂无可用更新',
    body: `当前版本 v${state.currentVersion}${plain ? '，无需更新。' : `。${state.message}。`}`,
  };
}

export function sheetContent(state: DesktopUpdateState, macHost: boolean): SheetContent {
  const close = () => state.setUpdateDialogOpen(false);
  const unlessForced = (button: SheetButton): SheetButton[] => (state.forced ? [] : [button]);
  const release = `WexaChat ${state.latestVersion ?? ''}`;
  const changelog = state.changelog ? <ChangelogView text={state.changelog} /> : null;

  switch (state.phase) {
    case 'idle':
    case 'checking':
      return {
        eyebrow: '软件更新',
        title: '正在检查更新…',
        body: <p>当前版本 v{state.currentVersion}</p>,
        buttons: [{ label: '关闭', run: close }],
      };
    case 'upToDate': {
      const texts = upToDateTexts(state);
      return { eyebrow: '软件更新', title: texts.title, body: <p>{texts.body}</p>, buttons: [{ label: '好的', primary: true, run: close }] };
    }
    case 'available':
      return {
        eyebrow: state.forced ? FORCED_EYEBROW : '发现新版本',
        title: release,
        body: (
          <>
            {changelog ?? <p>新版本已经可以下载。</p>}
            <p className="wc-update-note">{macHost ? INSTALL_NOTE_MAC : INSTALL_NOTE_OTHER}</p>
          </>
        ),
        buttons: [
          ...unlessForced({ label: '跳过此版本', run: () => state.skipUpdateVersion() }),
          ...unlessForced({ label: '稍后', run: close }),
          { label: '下载并安装', primary: true, run: () => void state.downloadUpdate() },
        ],
      };
    case 'downloading':
      return {
        eyebrow: state.forced ? FORCED_EYEBROW : '正在下载',
        title: release,
        body: (
          <>
            <UpdateProgressBar downloaded={state.downloaded} total={state.total} />
            {changelog}
          </>
        ),
        buttons: [
          { label: '取消下载', run: () => void state.cancelUpdateDownload() },
          ...unlessForced({ label: '后台下载', run: close }),
        ],
      };
    case 'ready':
      return {
        eyebrow: '已准备好',
        title: release,
        body: (
          <>
            <p>安装包已下载并校验。现在安装会关闭 WexaChat，安装完成后自动重新打开，大约需要半分钟。</p>
            {changelog}
          </>
        ),
        buttons: [
          ...unlessForced({ label: '稍后安装', run: close }),
          { label: '安装并重启', primary: true, run: () => void state.installUpdate() },
        ],
      };
    case 'installing':
      return {
        eyebrow: '正在安装',
        title: '正在启动安装程序…',
        body: <p>WexaChat 即将关闭，安装完成后会自动重新打开。</p>,
        buttons: [],
      };
    case 'error': {
      const address = state.installerUrl;
      const canRedownload = address !== null && state.latestVersion !== null;
      return {
        eyebrow: state.forced ? FORCED_EYEBROW : '软件更新',
        title: '更新失败',
        body: (
          <>
            <p className="wc-update-error">{state.error || '发生未知错误'}</p>
            {address && <p>也可以手动下载安装包，覆盖安装即可，聊天记录不会丢失。</p>}
          </>
        ),
        buttons: [
          ...(address ? [{ label: '手动下载', run: () => void openExternal(address) }] : []),
          ...unlessForced({ label: '关闭', run: close }),
          {
            label: '重试',
            primary: true,
            run: () => void (canRedownload ? state.downloadUpdate() : state.checkForUpdate(true)),
          },
        ],
      };
    }
  }
}

/** Phases whose header shows the release chips, and whose body starts with the forced notice. */
export const CHIP_PHASES = ['available', 'downloading', 'ready'] as const;
export const FORCED_NOTICE_PHASES = ['available', 'downloading', 'ready', 'error'] as const;
