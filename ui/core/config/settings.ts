// Build-time settings of the interface, read once from the table the bundler compiles in.

export interface BuildSettings {
  /** REST base without trailing slashes. */
  apiBaseUrl: string;
  /** Scheme, host and port of the REST base (or the base itself when it is not an absolute address). */
  apiOrigin: string;
  wsUrl: string;
  /** Origin from which the secure-login confirmation is accepted. */
  secureLoginOrigin: string;
  extensionAssetUrl: string | null;
  botApiDocsUrl: string | null;
  mobileUpdateUrl: string | null;
  /** Client constant folded into every request proof; the server holds the same value. */
  clientKey: string;
}

export class MissingSettingError extends Error {
  readonly setting: string;
  constructor(setting: string) {
    super(`[WexaChat] 缺少必填环境变量 ${setting}。请复制 .env.example 为 .env 并填入你自己的后端地址。`);
    this.name = 'MissingSettingError';
    this.setting = setting;
  }
}

function present(raw: Record<string, unknown>, name: string): string | null {
  const value = raw[name];
  if (typeof value !== 'string') return null;
  const trimmed = value.trim();
  return trimmed === '' ? null : trimmed;
}

function required(raw: Record<string, unknown>, name: string): string {
  const value = present(raw, name);
  if (value === null) throw new MissingSettingError(name);
  return value;
}

export function originOf(address: string): string {
  try {
    const url = new URL(address);
    if (url.origin && url.origin !== 'null') return url.origin;
  } catch {
    // not an absolute address: the value itself serves as the origin
  }
  return address;
}

/** Validates and normalises a raw settings table; throws MissingSettingError for a required one. */
export function readBuildSettings(raw: unknown): BuildSettings {
  const table = raw && typeof raw === 'object' ? (raw as Record<string, unknown>) : {};
  const apiBaseUrl = required(table, 'API_BASE_URL').replace(/\/+$/, '');
  const wsUrl = required(table, 'WS_URL');
  const clientKey = required(table, 'WEXA_CLIENT_KEY');
  const apiOrigin = originOf(apiBaseUrl);
  return {
    apiBaseUrl,
    apiOrigin,
    wsUrl,
    secureLoginOrigin: present(table, 'SECURE_LOGIN_ORIGIN') ?? apiOrigin,
    extensionAssetUrl: present(table, 'EXTENSION_ASSET_URL'),
    botApiDocsUrl: present(table, 'BOT_API_DOCS_URL'),
    mobileUpdateUrl: present(table, 'MOBILE_UPDATE_URL'),
    clientKey,
  };
}

let current: BuildSettings | null = null;

/** The settings of this build; throws the start-up error when a required one is missing. */
export function buildSettings(): BuildSettings {
  if (!current) {
    current = readBuildSettings(typeof __WEXA_BUILD_SETTINGS__ === 'undefined' ? {} : __WEXA_BUILD_SETTINGS__);
  }
  return current;
}

/** Replaces the compiled-in table (used by tests and by pages that embed the client elsewhere). */
export function configureBuildSettings(raw: unknown): BuildSettings {
  current = readBuildSettings(raw);
  return current;
}
