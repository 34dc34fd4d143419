import { createHash } from 'node:crypto';
import { existsSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { demoPicture, demoVoice } from '../src/media/demoMedia';
import { startDevServer, type DevServer } from '../src/server';
import { TestClient } from './client';

let server: DevServer;
let alice: TestClient;
let releasesDir: string;

/** The thumbnail address the client derives from an upload's address. */
function thumbnailOf(url: string): string {
  const pieces = url.replace(/^\/uploads\//, '').split('/').filter(Boolean);
  return `/uploads/${pieces[0]}/thumbs/${pieces[pieces.length - 1].replace(/\.[^.]*$/, '')}.jpg`;
}

/** Width and height from a JPEG's frame header. */
function jpegSize(data: Buffer): { width: number; height: number } {
  let offset = 2;
  while (offset < data.length) {
    const marker = data[offset + 1];
    const length = data.readUInt16BE(offset + 2);
    if (marker === 0xc0) return { height: data.readUInt16BE(offset + 5), width: data.readUInt16BE(offset + 7) };
    offset += 2 + length;
  }
  throw new Error('no frame header');
}

/** Every stored file as its /uploads/ address. */
function storedFiles(): string[] {
  return readdirSync(server.uploadsDir, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => `/uploads/${path.relative(server.uploadsDir, path.join(entry.parentPath, entry.name)).split(path.sep).join('/')}`);
}

/** Status of a GET sent with the path exactly as written (no client-side normalisation). */
function rawStatus(rawPath: string): Promise<number> {
  return new Promise((resolve, reject) => {
    const req = request({ host: '127.0.0.1', port: server.port, path: rawPath }, (res) => {
      res.resume();
      resolve(res.statusCode ?? 0);
    });
    req.on('error', reject);
    req.end();
  });
}

const fetchBytes = async (url: string, headers: Record<string, string> = {}) => {
  const res = await fetch(url, { headers });
  return { status: res.status, type: res.headers.get('content-type'), headers: res.headers, data: Buffer.from(await res.arrayBuffer()) };
};

beforeAll(async () => {
  releasesDir = mkdtempSync(path.join(os.tmpdir(), 'wexachat-releases-'));
  server = await startDevServer({ seedDemo: true, releasesDir });
  alice = await new TestClient(server).login('alice', server.demoPassword);
});
afterAll(async () => {
  await server.close();
  rmSync(releasesDir, { recursive: true, force: true });
});

describe('uploads', () => {
  it('stores a picture and serves it back with a JPEG thumbnail where the client looks for it', async () => {
    const picture = demoPicture();
    const answer = await alice.upload('/uploads/message-image', picture, 'sky.png', 'image/png');
    expect(answer.status).toBe(200);
    expect(answer.body).toMatchObject({ content_type: 'image/png', size: picture.length });
    expect(answer.body.url).toMatch(/^\/uploads\/message-images\/\d{4}-\d{2}\/[0-9a-f]{32}\.png$/);
    expect(answer.body.thumbnail_url).toBe(thumbnailOf(answer.body.url));

    const full = await fetchBytes(`${server.url}${answer.body.url}`);
    expect(full).toMatchObject({ status: 200, type: 'image/png' });
    expect(full.data.equals(picture)).toBe(true);
    const thumb = await fetchBytes(`${server.url}${thumbnailOf(answer.body.url)}`);
    expect(thumb).toMatchObject({ status: 200, type: 'image/jpeg' });
    expect(thumb.data.subarray(0, 2)).toEqual(Buffer.from([0xff, 0xd8]));
    expect(jpegSize(thumb.data)).toEqual({ width: 320, height: 200 });
    expect(thumb.data.length).toBeLessThan(picture.length);

    const message = await alice.post(`/conversations/${server.demo!.directId}/messages`, { type: 'image', content: `${server.url}${answer.body.url}` });
    expect(message.body).toMatchObject({ type: 'image', content: answer.body.url });
  });

  it('never lets a client file name become a path', async () => {
    const before = storedFiles();
    const answer = await alice.upload('/uploads/avatar', demoPicture(), '../../../../tmp/evil\\..\\x.png', 'image/png');
    expect(answer.status).toBe(200);
    expect(answer.body.url).toMatch(/^\/uploads\/avatars\/\d{4}-\d{2}\/[0-9a-f]{32}\.png$/);
    const added = storedFiles().filter((f) => !before.includes(f));
    expect(added.sort()).toEqual([answer.body.url, answer.body.thumbnail_url].sort());
    expect(existsSync('/tmp/evil\\..\\x.png')).toBe(false);
    for (const probe of ['/uploads/../package.json', '/uploads/%2e%2e/%2e%2e/etc/passwd', '/uploads/avatars/x/../../../wexachat.db']) {
      expect(await rawStatus(probe), probe).toBe(404);
    }
  });

  it.each([
    ['text dressed as a picture', '/uploads/message-image', Buffer.from('<script>alert(1)</script>'), 'x.png', 415],
    ['a picture over 3 MB', '/uploads/message-image', Buffer.concat([demoPicture(), Buffer.alloc(3 * 1024 * 1024)]), 'big.png', 413],
    ['a picture sent as voice', '/uploads/message-voice', demoPicture(), 'v.webm', 415],
    ['a voice clip over 2 MB', '/uploads/message-voice', Buffer.concat([demoVoice(), Buffer.alloc(2 * 1024 * 1024)]), 'v.wav', 413],
  ])('refuses %s', async (_, route, data, name, status) => {
    const answer = await alice.upload(route, data, name);
    expect(answer.status).toBe(status);
    expect(answer.body.detail).toBeTruthy();
    if (status === 413) expect(answer.body.detail).toMatch(route.endsWith('voice') ? /voice.*2MB/ : /3MB/);
  });

  it('serves voice clips with byte ranges and requires sign-in to upload', async () => {
    const voice = await alice.upload('/uploads/message-voice', demoVoice(), 'clip.wav');
    expect(voice.body).toMatchObject({ content_type: 'audio/wav', thumbnail_url: null });
    const part = await fetchBytes(`${server.url}${voice.body.url}`, { Range: 'bytes=0-99' });
    expect(part.status).toBe(206);
    expect(part.headers.get('content-range')).toBe(`bytes 0-99/${demoVoice().length}`);
    expect(part.data.length).toBe(100);
    expect((await alice.as(null).upload('/uploads/message-voice', demoVoice(), 'clip.wav')).status).toBe(401);
  });
});

describe('releases', () => {
  it('answers the latest release with its package, the list, and the shell metadata document', async () => {
    const pkg = Buffer.from('pretend installer');
    writeFileSync(path.join(releasesDir, 'WexaChat-2.0.4-x64.exe'), pkg);
    writeFileSync(path.join(releasesDir, '2.0.3.json'), JSON.stringify({ version: '2.0.3', platform: 'windows', channel: 'stable', changelog: '- 旧版本' }));
    writeFileSync(path.join(releasesDir, '2.0.4.json'), JSON.stringify({
      version: 'v2.0.4', build: 204, platform: 'windows', channel: 'stable', changelog: '- 修复若干问题',
      published_at: '2026-12-01T08:00:00Z', min_supported_version: '2.0.0',
      artifacts: [{ file: 'WexaChat-2.0.4-x64.exe', arch: 'x64' }, { file: '../secret.txt' }],
    }));
    writeFileSync(path.join(releasesDir, '2.1.0-beta.json'), JSON.stringify({ version: '2.1.0-beta', platform: 'windows', channel: 'beta' }));
    writeFileSync(path.join(releasesDir, 'broken.json'), '{ not json');
    const anon = alice.as(null);

    const latest = await anon.get('/releases/latest?platform=windows&channel=stable&current=2.0.3&arch=x64');
    expect(latest.body).toMatchObject({ update_available: true, forced: false, latest: { version: '2.0.4', changelog: '- 修复若干问题' } });
    const artifact = latest.body.latest.artifact;
    expect(artifact).toMatchObject({ file_name: 'WexaChat-2.0.4-x64.exe', size: pkg.length, sha256: createHash('sha256').update(pkg).digest('hex') });
    expect(latest.body.latest.artifacts).toHaveLength(1);
    const download = await fetchBytes(artifact.url);
    expect(download.status).toBe(200);
    expect(download.data.equals(pkg)).toBe(true);
    expect((await fetchBytes(`${server.url}/releases/files/2.0.4.json`)).status).toBe(404);

    expect((await anon.get('/releases/latest?platform=windows&current=1.9.0')).body.forced).toBe(true);
    expect((await anon.get('/releases/latest?platform=windows&current=2.0.4')).body.update_available).toBe(false);
    expect((await anon.get('/releases/latest?platform=windows&channel=beta&current=2.0.4')).body.latest.version).toBe('2.1.0-beta');
    expect((await anon.get('/releases/latest?platform=macos')).body).toMatchObject({ latest: null, update_available: false });

    const list = await anon.get('/releases?platform=windows&limit=1&offset=1');
    expect(list.body).toMatchObject({ total: 2, items: [{ version: '2.0.3' }] });

    const metadata = await (await fetch(`${server.url}/desktop-update.json`)).json();
    expect(metadata).toEqual({ version: '2.0.4', pc_version: '2.0.4', url: artifact.url, pc_url: artifact.url });
  });
});
