// Short notices of the update flow.
import { pushToast } from '../../core/state/toastStore';

export const MANUAL_INSTALL_TEXT = '已在访达中打开新版本：把 WexaChat 拖进「应用程序」替换旧版本，然后重新打开。';

export function showManualInstallToast(): void {
  pushToast({ tone: 'info', message: MANUAL_INSTALL_TEXT, id: 'desktop.update-manual', duration: 12_000 });
}

export function showJustUpdatedToast(version: string): void {
  pushToast({ tone: 'success', message: `已更新到 v${version}`, id: 'desktop.just-updated', duration: 6_000 });
}
