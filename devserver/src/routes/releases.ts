// Release information for the update screens, and the update metadata document of the shell.
import { createReadStream, statSync } from 'node:fs';
import type { IncomingMessage, ServerResponse } from 'node:http';
import type { App } from '../app';
import type { Router } from '../http/router';
import { queryInt } from '../http/validate';
import { loadReleases, packagePath, type Artifact, type Release } from '../releases/catalog';
import { compareVersions } from '../releases/versions';

function releaseRecord(release: Release, arch: string | null): Record<string, unknown> {
  const artifact =
    release.artifacts.find((a) => arch !== null && a.arch === arch) ??
    release.artifacts.find((a) => a.arch === null || a.arch === 'universal') ??
    release.artifacts[0] ??
    null;
  return { ...release, artifact };
}

function forPlatform(app: App, platform: string, channel: string): Release[] {
  return loadReleases(app.config.releasesDir, app.config.publicUrl).filter(
    (r) => r.platform === platform && (channel === 'beta' || r.channel === 'stable'),
  );
}

export function registerReleaseRoutes(router: Router, app: App): void {
  router.get('/releases/latest', (ctx) => {
    const platform = ctx.query.get('platform') || 'windows';
    const channel = ctx.query.get('channel') === 'beta' ? 'beta' : 'stable';
    const current = ctx.query.get('current')?.trim() || null;
    const arch = ctx.query.get('arch')?.trim() || null;
    const latest = forPlatform(app, platform, channel)[0] ?? null;
    const newer = latest !== null && (current === null || (compareVersions(latest.version, current) ?? 0) > 0);
    const forced =
      newer && current !== null && latest.min_supported_version !== null &&
      (compareVersions(current, latest.min_supported_version) ?? 0) < 0;
    return {
      latest: latest ? releaseRecord(latest, arch) : null,
      update_available: newer,
      forced,
      channel,
      current,
    };
  }, { auth: 'none' });

  router.get('/releases', (ctx) => {
    const platform = ctx.query.get('platform') || 'windows';
    const channel = ctx.query.get('channel') === 'beta' ? 'beta' : 'stable';
    const limit = queryInt(ctx.query, 'limit', 20, 1, 100);
    const offset = queryInt(ctx.query, 'offset', 0, 0, 100_000);
    const all = forPlatform(app, platform, channel);
    return { items: all.slice(offset, offset + limit).map((r) => releaseRecord(r, null)), total: all.length, limit, offset };
  }, { auth: 'none' });
}

/** The update metadata document the shell reads: the newest stable desktop release. */
export function updateMetadata(app: App): Record<string, string | null> {
  const release = loadReleases(app.config.releasesDir, app.config.publicUrl).find(
    (r) => r.channel === 'stable' && r.platform !== 'android' && r.platform !== 'macos',
  );
  const artifact: Artifact | undefined = release?.artifacts[0];
  return {
    version: release?.version ?? null,
    pc_version: release?.version ?? null,
    url: artifact?.url ?? null,
    pc_url: artifact?.url ?? null,
  };
}

export function servePackage(app: App, req: IncomingMessage, res: ServerResponse, name: string): void {
  const file = packagePath(app.config.releasesDir, name);
  if (!file) {
    res.writeHead(404, { 'Content-Type': 'application/json; charset=utf-8' }).end(JSON.stringify({ detail: 'Not Found' }));
    return;
  }
  res.writeHead(200, {
    'Content-Type': 'application/octet-stream',
    'Content-Length': statSync(file).size,
    'Content-Disposition': `attachment; filename="${name}"`,
    'X-Content-Type-Options': 'nosniff',
  });
  if (req.method === 'HEAD') res.end();
  else createReadStream(file).on('error', () => res.destroy()).pipe(res);
}
