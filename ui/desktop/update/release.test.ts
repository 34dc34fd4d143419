import { describe, expect, it } from 'vitest';
import { parseArtifact, parseRelease } from './release';

const SHA = 'ab'.repeat(32);

describe('parseArtifact', () => {
  it('reads a full artifact', () => {
    expect(
      parseArtifact({
        id: 7.9,
        url: ' https://dl.example.com/a/WexaChat-2.0.4.tar.gz ',
        sha256: SHA.toUpperCase(),
        file_name: 'pkg.tar.gz',
        size: 1234.7,
        source: 'upload',
        arch: 'universal',
      }),
    ).toEqual({
      id: 7,
      url: 'https://dl.example.com/a/WexaChat-2.0.4.tar.gz',
      fileName: 'pkg.tar.gz',
      size: 1234,
      sha256: SHA,
      source: 'upload',
      arch: 'universal',
    });
  });

  it('fills defaults', () => {
    expect(parseArtifact({ url: 'HTTP://x.test/dir/file.dmg?x=1' })).toEqual({
      id: 0,
      url: 'HTTP://x.test/dir/file.dmg?x=1',
      fileName: 'file.dmg?x=1',
      size: null,
      sha256: null,
      source: 'external',
      arch: null,
    });
  });

  it.each([
    ['no object', 'https://x.test/a'],
    ['null', null],
    ['no url', { size: 1 }],
    ['url not a string', { url: 5 }],
    ['other scheme', { url: 'ftp://x.test/a' }],
    ['javascript scheme', { url: 'javascript:alert(1)' }],
    ['relative', { url: '/downloads/a.dmg' }],
  ])('invalid: %s', (_name, raw) => {
    expect(parseArtifact(raw)).toBeNull();
  });

  it.each([
    ['63 digits', 'a'.repeat(63), null],
    ['non-hex', 'g'.repeat(64), null],
    ['spaces around', ` ${SHA} `, null],
    ['not a string', 42, null],
  ])('digest %s → %s', (_name, sha256, expected) => {
    expect(parseArtifact({ url: 'https://x.test/a', sha256 })?.sha256).toBe(expected);
  });

  it.each([
    [-1, null],
    ['12', null],
    [Number.NaN, null],
    [0, 0],
  ])('size %s → %s', (size, expected) => {
    expect(parseArtifact({ url: 'https://x.test/a', size })?.size).toBe(expected);
  });
});

describe('parseRelease', () => {
  it('normalises the version and reads the fields', () => {
    const release = parseRelease({
      id: 3,
      version: ' v2.0.4 ',
      build: 12.5,
      platform: 'macos',
      channel: 'beta',
      changelog: '- a',
      min_supported_version: '2.0.0',
      published_at: '2025-01-02T03:04:05Z',
      artifacts: [{ url: 'bad' }, { url: 'https://x.test/one.tar.gz' }],
    });
    expect(release).toMatchObject({
      id: 3,
      version: '2.0.4',
      build: 12,
      platform: 'macos',
      channel: 'beta',
      changelog: '- a',
      minSupportedVersion: '2.0.0',
      publishedAt: '2025-01-02T03:04:05Z',
    });
    expect(release?.artifacts.map((a) => a.url)).toEqual(['https://x.test/one.tar.gz']);
    expect(release?.artifact?.url).toBe('https://x.test/one.tar.gz');
  });

  it('prefers a valid `artifact` over the list', () => {
    const release = parseRelease({
      version: '1',
      artifact: { url: 'https://x.test/main.dmg' },
      artifacts: [{ url: 'https://x.test/other.dmg' }],
    });
    expect(release?.artifact?.url).toBe('https://x.test/main.dmg');
  });

  it('falls back to the list when `artifact` is invalid, and to none without either', () => {
    expect(parseRelease({ version: '1', artifact: { url: 'nope' }, artifacts: [{ url: 'https://x/a' }] })?.artifact?.url).toBe(
      'https://x/a',
    );
    expect(parseRelease({ version: '1', artifacts: 'x' })?.artifact).toBeNull();
  });

  it('applies defaults for odd values', () => {
    expect(
      parseRelease({ version: 'V3', id: -4, build: 'x', platform: 'ios', channel: 'nightly', changelog: 5, published_at: '  ' }),
    ).toEqual({
      id: 0,
      version: '3',
      build: 0,
      platform: 'windows',
      channel: 'stable',
      changelog: '',
      minSupportedVersion: null,
      publishedAt: null,
      artifacts: [],
      artifact: null,
    });
  });

  it.each([
    ['no version', {}],
    ['blank version', { version: '  ' }],
    ['only a v', { version: 'v' }],
    ['numeric version', { version: 204 }],
    ['array', []],
    ['text', 'v2.0.4'],
  ])('no release: %s', (_name, raw) => {
    expect(parseRelease(raw)).toBeNull();
  });

  it('removes only one leading v', () => {
    expect(parseRelease({ version: 'vv2' })?.version).toBe('v2');
  });
});
