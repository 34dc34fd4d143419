// Where update checks get their answers: the server's release endpoints first, the shell's
// metadata check as the fallback.
import { apiRequest } from '../../core/api/request';
import { buildSettings } from '../../core/config/settings';
import { invokeCommand } from '../shell/commands';
import { isMacHost } from '../shell/host';
import { APP_VERSION } from './appVersion';
import {
  FOUND_MESSAGE,
  NO_MAC_BUILD_MESSAGE,
  NO_PACKAGE_MESSAGE,
  UP_TO_DATE_MESSAGE,
  type UpdateCheckResult,
} from './checkResult';
import { parseRelease, type Release, type ReleaseChannel, type ReleasePlatform } from './release';

export const RELEASES_PAGE_SIZE = 20;

/** Release requests are public and must never be answered from a cache. */
const RELEASE_REQUEST = { token: null, cache: 'no-store' } as const;

export function hostRelease(): { platform: ReleasePlatform; arch: string } {
  return isMacHost() ? { platform: 'macos', arch: 'universal' } : { platform: 'windows', arch: 'x64' };
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function queryOf(pairs: Array<[string, string | number | null | undefined]>): string {
  const query = new URLSearchParams();
  for (const [name, value] of pairs) {
    if (value !== null && value !== undefined && value !== '') query.append(name, String(value));
  }
  const text = query.toString();
  return text ? `?${text}` : '';
}

/** The server's view of the newest release, or null when it cannot be used. */
export async function fetchLatestRelease(channel: ReleaseChannel): Promise<UpdateCheckResult | null> {
  const { platform, arch } = hostRelease();
  let answer: unknown;
  try {
    answer = await apiRequest(
      `/releases/latest${queryOf([
        ['platform', platform],
        ['channel', channel],
        ['current', APP_VERSION],
        ['arch', arch],
      ])}`,
      RELEASE_REQUEST,
    );
  } catch {
    return null;
  }
  if (!isRecord(answer)) return null;
  const latest = parseRelease(answer.latest);
  if (!latest) return null;
  const updateExists = answer.update_available === true;
  const artifact = latest.artifact;
  const usable = updateExists && artifact !== null;
  const changelog = latest.changelog.trim();
  return {
    currentVersion: APP_VERSION,
    latestVersion: latest.version,
    installerUrl: artifact?.url ?? null,
    installerFileName: artifact?.fileName ?? null,
    installerSize: artifact?.size ?? null,
    installerSha256: artifact?.sha256 ?? null,
    changelog: changelog === '' ? null : changelog,
    publishedAt: latest.publishedAt,
    forced: usable && answer.forced === true,
    available: usable,
    message: usable ? FOUND_MESSAGE : updateExists ? NO_PACKAGE_MESSAGE : UP_TO_DATE_MESSAGE,
  };
}

function textOrNull(value: unknown): string | null {
  return typeof value === 'string' ? value : null;
}

/** The shell's metadata check; on macOS there is no such document to ask. Rejects with the shell's text. */
export async function fallbackUpdateCheck(): Promise<UpdateCheckResult> {
  const empty = {
    installerFileName: null,
    installerSize: null,
    installerSha256: null,
    changelog: null,
    publishedAt: null,
    forced: false,
  };
  if (isMacHost()) {
    return {
      ...empty,
      currentVersion: APP_VERSION,
      latestVersion: null,
      installerUrl: null,
      available: false,
      message: NO_MAC_BUILD_MESSAGE,
    };
  }
  const metadataUrl = `${buildSettings().apiBaseUrl}/desktop-update.json`;
  const check: unknown = await invokeCommand('desktop_update_check', { metadataUrl });
  const record = isRecord(check) ? check : {};
  return {
    ...empty,
    currentVersion: textOrNull(record.current_version) ?? APP_VERSION,
    latestVersion: textOrNull(record.latest_version),
    installerUrl: textOrNull(record.installer_url),
    available: record.available === true,
    message: textOrNull(record.message),
  };
}

export interface ReleasePage {
  items: Release[];
  total: number;
}

/** One page of past releases; failures reach the caller, which tells a missing endpoint apart. */
export async function fetchReleases(
  platform: ReleasePlatform,
  channel: ReleaseChannel = 'stable',
  offset = 0,
): Promise<ReleasePage> {
  const answer: unknown = await apiRequest(
    `/releases${queryOf([
      ['platform', platform],
      ['channel', channel],
      ['limit', RELEASES_PAGE_SIZE],
      ['offset', offset],
    ])}`,
    RELEASE_REQUEST,
  );
  const record = isRecord(answer) ? answer : {};
  const items = Array.isArray(record.items)
    ? record.items.map(parseRelease).filter((item): item is Release => item !== null)
    : [];
  const total =
    typeof record.total === 'number' && Number.isInteger(record.total) && record.total >= 0 ? record.total : items.length;
  return { items, total };
}
