// The permission state shown beside the "系统通知" switch and how turning it on asks for it.

export type PermissionState = 'granted' | 'denied' | 'default' | 'unsupported';

/** The web view's own notification permission, "unsupported" when it has none. */
export function pagePermission(): PermissionState {
  try {
    const permission = typeof Notification === 'undefined' ? undefined : Notification.permission;
    return permission === 'granted' || permission === 'denied' || permission === 'default' ? permission : 'unsupported';
  } catch {
    return 'unsupported';
  }
}

export interface NotificationService {
  isPermissionGranted(): Promise<boolean>;
  requestPermission(): Promise<string>;
}

/** Asks the shell's notification service; a failing service counts as unsupported. */
export async function askPermission(service: NotificationService): Promise<PermissionState> {
  try {
    if (await service.isPermissionGranted()) return 'granted';
    const answer = await service.requestPermission();
    return answer === 'granted' || answer === 'denied' ? answer : 'default';
  } catch {
    return 'unsupported';
  }
}

export function permissionDescription(state: PermissionState): string {
  if (state === 'unsupported') return '当前客户端不支持系统通知，请更新到最新版本。';
  if (state === 'denied') return '通知权限被 macOS 关闭了，请在「系统设置 › 通知」中允许 WexaChat。';
  return '收到新消息时在屏幕角落弹出提醒。每个聊天自己的免打扰设置仍然生效。';
}
