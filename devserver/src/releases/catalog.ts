// The folder of releases: one JSON manifest per release, beside the package files it names.
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { compareVersions, normalizeVersion } from './versions';

export interface Artifact {
  id: number;
  url: string;
  file_name: string;
  size: number | null;
  sha256: string | null;
  arch: string | null;
  source: 'upload' | 'external';
}

export interface Release {
  id: number;
  version: string;
  build: number;
  platform: string;
  channel: 'stable' | 'beta';
  changelog: string;
  min_supported_version: string | null;
  published_at: string | null;
  artifacts: Artifact[];
}

const PLATFORMS = ['android', 'windows', 'macos', 'linux'];
const digests = new Map<string, { mtime: number; size: number; sha256: string }>();

function fileFacts(file: string): { size: number; sha256: string } | null {
  try {
    const stat = statSync(file);
    const cached = digests.get(file);
    if (cached && cached.mtime === stat.mtimeMs && cached.size === stat.size) return cached;
    const facts = { mtime: stat.mtimeMs, size: stat.size, sha256: createHash('sha256').update(readFileSync(file)).digest('hex') };
    digests.set(file, facts);
    return facts;
  } catch {
    return null;
  }
}

/** A package file name as a manifest may give it: a plain name inside the folder. */
export function isPackageName(name: unknown): name is string {
  return typeof name === 'string' && name === path.basename(name) && /^[\w.+-]{1,200}$/.test(name) && !name.endsWith('.json');
}

function readArtifact(dir: string, raw: unknown, index: number, downloadBase: string): Artifact | null {
  if (!raw || typeof raw !== 'object') return null;
  const entry = raw as Record<string, unknown>;
  const arch = typeof entry.arch === 'string' && entry.arch.trim() ? entry.arch.trim() : null;
  if (isPackageName(entry.file)) {
    const facts = fileFacts(path.join(dir, entry.file));
    if (!facts) return null;
    return {
      id: index + 1,
      url: `${downloadBase}/releases/files/${encodeURIComponent(entry.file)}`,
      file_name: entry.file,
      size: facts.size,
      sha256: facts.sha256,
      arch,
      source: 'upload',
    };
  }
  if (typeof entry.url === 'string' && /^https?:\/\//i.test(entry.url.trim())) {
    const url = entry.url.trim();
    return {
      id: index + 1,
      url,
      file_name: typeof entry.file_name === 'string' ? entry.file_name : url.split('/').pop() ?? 'package',
      size: typeof entry.size === 'number' && entry.size >= 0 ? Math.floor(entry.size) : null,
      sha256: typeof entry.sha256 === 'string' && /^[0-9a-f]{64}$/i.test(entry.sha256) ? entry.sha256.toLowerCase() : null,
      arch,
      source: 'external',
    };
  }
  return null;
}

/** Every readable release of the folder, newest first. Broken manifests are skipped. */
export function loadReleases(dir: string | null, downloadBase: string): Release[] {
  if (!dir) return [];
  let names: string[];
  try {
    names = readdirSync(dir).filter((n) => n.endsWith('.json')).sort();
  } catch {
    return [];
  }
  const releases: Release[] = [];
  for (const name of names) {
    try {
      const raw = JSON.parse(readFileSync(path.join(dir, name), 'utf8')) as Record<string, unknown>;
      if (typeof raw.version !== 'string' || compareVersions(raw.version, '0') === null) continue;
      const artifacts = (Array.isArray(raw.artifacts) ? raw.artifacts : [])
        .map((a, i) => readArtifact(dir, a, i, downloadBase))
        .filter((a): a is Artifact => a !== null);
      releases.push({
        id: typeof raw.build === 'number' ? Math.floor(raw.build) : releases.length + 1,
        version: normalizeVersion(raw.version),
        build: typeof raw.build === 'number' && raw.build >= 0 ? Math.floor(raw.build) : 0,
        platform: PLATFORMS.includes(String(raw.platform)) ? String(raw.platform) : 'windows',
        channel: raw.channel === 'beta' ? 'beta' : 'stable',
        changelog: typeof raw.changelog === 'string' ? raw.changelog : '',
        min_supported_version: typeof raw.min_supported_version === 'string' && raw.min_supported_version.trim() ? raw.min_supported_version.trim() : null,
        published_at: typeof raw.published_at === 'string' ? raw.published_at : null,
        artifacts,
      });
    } catch {
      // a manifest that does not parse is not a release
    }
  }
  return releases.sort((a, b) => (compareVersions(b.version, a.version) ?? 0) || b.build - a.build);
}

/** The path of a package file that some manifest names, for serving downloads. */
export function packagePath(dir: string | null, name: string): string | null {
  if (!dir || !isPackageName(name)) return null;
  const named = loadReleases(dir, '').some((r) => r.artifacts.some((a) => a.source === 'upload' && a.file_name === name));
  if (!named) return null;
  const file = path.join(dir, name);
  try {
    return statSync(file).isFile() ? file : null;
  } catch {
    return null;
  }
}
