// Groups and tabs of the settings screen.

export type SettingsTabId = 'account' | 'ccw' | 'appearance' | 'general' | 'reports' | 'penalties' | 'about';

export interface SettingsTab {
  id: SettingsTabId;
  label: string;
  description?: string;
}

export interface SettingsGroup {
  label: string;
  tabs: SettingsTab[];
}

export function settingsGroups(inDesktopShell: boolean): SettingsGroup[] {
  return [
    {
      label: '账号',
      tabs: [
        { id: 'account', label: '我的资料' },
        { id: 'ccw', label: '账号与安全' },
      ],
    },
    {
      label: '偏好',
      tabs: [
        { id: 'appearance', label: '外观' },
        { id: 'general', label: '通用' },
      ],
    },
    {
      label: '社区秩序',
      tabs: [
        { id: 'reports', label: '举报记录' },
        { id: 'penalties', label: '处罚与申诉', description: '你的违规记分、处罚记录，以及对处罚的申诉。' },
      ],
    },
    { label: '其他', tabs: [{ id: 'about', label: inDesktopShell ? '关于与更新' : '关于' }] },
  ];
}

const TAB_IDS: readonly string[] = ['account', 'ccw', 'appearance', 'general', 'reports', 'penalties', 'about'];

/** The tab a request opens: "support" shows "about"; unknown or no request shows "account". */
export function resolveSettingsTab(requested: unknown): SettingsTabId {
  if (requested === 'support') return 'about';
  return typeof requested === 'string' && TAB_IDS.includes(requested) ? (requested as SettingsTabId) : 'account';
}

export const COMPACT_SETTINGS_WIDTH = 720;
