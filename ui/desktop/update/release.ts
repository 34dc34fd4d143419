// Release records as the server's release endpoints describe them. Everything here comes from
// outside, so every field is checked and anything unusable is dropped rather than trusted.

export type ReleasePlatform = 'android' | 'windows' | 'macos' | 'linux';
export type ReleaseChannel = 'stable' | 'beta';

export interface ReleaseArtifact {
  id: number;
  url: string;
  fileName: string;
  size: number | null;
  sha256: string | null;
  source: 'external' | 'upload';
  arch: string | null;
}

export interface Release {
  id: number;
  version: string;
  build: number;
  platform: ReleasePlatform;
  channel: ReleaseChannel;
  changelog: string;
  minSupportedVersion: string | null;
  publishedAt: string | null;
  artifacts: ReleaseArtifact[];
  artifact: ReleaseArtifact | null;
}

const PLATFORMS: readonly ReleasePlatform[] = ['android', 'windows', 'macos', 'linux'];

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** A non-negative integer (floored), else the fallback. */
function wholeNumber<T>(value: unknown, fallback: T): number | T {
  return typeof value === 'number' && Number.isFinite(value) && value >= 0 ? Math.floor(value) : fallback;
}

function nonBlank(value: unknown): string | null {
  return typeof value === 'string' && value.trim() !== '' ? value : null;
}

/** Trims a version text and removes one leading "v"/"V". */
export function normalizeVersion(value: string): string {
  return value.trim().replace(/^[vV]/, '');
}

function lastPathPart(address: string): string {
  const parts = address.split('/');
  return parts[parts.length - 1] ?? '';
}

export function parseArtifact(raw: unknown): ReleaseArtifact | null {
  if (!isRecord(raw) || typeof raw.url !== 'string') return null;
  const url = raw.url.trim();
  if (!/^https?:\/\//i.test(url)) return null;
  const sha = typeof raw.sha256 === 'string' && /^[0-9a-fA-F]{64}$/.test(raw.sha256) ? raw.sha256.toLowerCase() : null;
  return {
    id: wholeNumber(raw.id, 0),
    url,
    fileName: typeof raw.file_name === 'string' ? raw.file_name : lastPathPart(url),
    size: wholeNumber(raw.size, null),
    sha256: sha,
    source: raw.source === 'upload' ? 'upload' : 'external',
    arch: nonBlank(raw.arch),
  };
}

export function parseRelease(raw: unknown): Release | null {
  if (!isRecord(raw) || typeof raw.version !== 'string') return null;
  const version = normalizeVersion(raw.version);
  if (version === '') return null;
  const artifacts = Array.isArray(raw.artifacts)
    ? raw.artifacts.map(parseArtifact).filter((item): item is ReleaseArtifact => item !== null)
    : [];
  return {
    id: wholeNumber(raw.id, 0),
    version,
    build: wholeNumber(raw.build, 0),
    platform: PLATFORMS.includes(raw.platform as ReleasePlatform) ? (raw.platform as ReleasePlatform) : 'windows',
    channel: raw.channel === 'beta' ? 'beta' : 'stable',
    changelog: typeof raw.changelog === 'string' ? raw.changelog : '',
    minSupportedVersion: nonBlank(raw.min_supported_version),
    publishedAt: nonBlank(raw.published_at),
    artifacts,
    artifact: parseArtifact(raw.artifact) ?? artifacts[0] ?? null,
  };
}
