// What one update check found, whichever source answered it.

export interface UpdateCheckResult {
  currentVersion: string;
  latestVersion: string | null;
  installerUrl: string | null;
  installerFileName: string | null;
  installerSize: number | null;
  installerSha256: string | null;
  changelog: string | null;
  publishedAt: string | null;
  forced: boolean;
  available: boolean;
  message: string | null;
}

export const UP_TO_DATE_MESSAGE = '已是最新版本';
export const FOUND_MESSAGE = '发现新版本';
export const NO_PACKAGE_MESSAGE = '服务器暂未提供安装包';
export const NO_MAC_BUILD_MESSAGE = '服务器暂未发布 Mac 版本';
