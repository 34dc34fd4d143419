import { describe, expect, it } from 'vitest';
import { readImageSize } from './imageSize';
import { checkImageLimit, prepareImageForUpload, renamedFor, stepSize } from './prepareImage';

const bytes = (...parts: (number[] | string)[]) =>
  new Uint8Array(parts.flatMap((p) => (typeof p === 'string' ? [...p].map((c) => c.charCodeAt(0)) : p)));
const be32 = (n: number) => [(n >>> 24) & 255, (n >>> 16) & 255, (n >>> 8) & 255, n & 255];
const le24 = (n: number) => [n & 255, (n >> 8) & 255, (n >> 16) & 255];
const zeros = (n: number) => new Array<number>(n).fill(0);

const png = (w: number, h: number) => bytes([0x89, 0x50, 0x4e, 0x47, 13, 10, 26, 10], be32(13), 'IHDR', be32(w), be32(h), [8, 6, 0, 0, 0]);
const jpegSof = (marker: number, w: number, h: number) => [0xff, marker, 0, 17, 8, h >> 8, h & 255, w >> 8, w & 255, ...zeros(12)];
const app0 = [0xff, 0xe0, 0, 16, ...bytes('JFIF'), ...zeros(10)];
const webpVp8x = (w: number, h: number, flags: number) =>
  bytes('RIFF', zeros(4), 'WEBP', 'VP8X', [10, 0, 0, 0, flags, 0, 0, 0], le24(w - 1), le24(h - 1));

describe('readImageSize', () => {
  it.each<[string, Uint8Array, string, { width: number; height: number } | null]>([
    ['PNG', png(640, 480), 'image/png', { width: 640, height: 480 }],
    ['PNG with type in upper case', png(1, 2), 'IMAGE/PNG', { width: 1, height: 2 }],
    ['PNG too short', png(640, 480).slice(0, 23), 'image/png', null],
    ['PNG without IHDR', bytes([0x89, 0x50, 0x4e, 0x47], zeros(8), 'IHDX', zeros(8)), 'image/png', null],
    ['JPEG with APP0, fill bytes and baseline frame', bytes([0xff, 0xd8], app0, [0xff], jpegSof(0xc0, 800, 600)), 'image/jpeg', { width: 800, height: 600 }],
    ['JPEG progressive frame', bytes([0xff, 0xd8], jpegSof(0xc2, 3000, 2000)), 'image/jpeg', { width: 3000, height: 2000 }],
    ['JPEG scan before frame', bytes([0xff, 0xd8, 0xff, 0xda, 0, 8], zeros(8)), 'image/jpeg', null],
    ['JPEG segment running past the bytes', bytes([0xff, 0xd8, 0xff, 0xe1, 0x40, 0], zeros(8)), 'image/jpeg', null],
    ['JPEG length under 2', bytes([0xff, 0xd8, 0xff, 0xe1, 0, 1], zeros(8)), 'image/jpeg', null],
    ['JPEG frame shorter than 7', bytes([0xff, 0xd8, 0xff, 0xc0, 0, 6], zeros(8)), 'image/jpeg', null],
    ['JPEG without marker byte', bytes([0xff, 0xd8, 0x12, 0x34], zeros(8)), 'image/jpeg', null],
    ['WebP extended', webpVp8x(4000, 3000, 0), 'image/webp', { width: 4000, height: 3000 }],
    ['WebP animated', webpVp8x(400, 300, 0b10), 'image/webp', null],
    [
      'WebP lossy',
      bytes('RIFF', zeros(4), 'WEBP', 'VP8 ', zeros(4), [0, 0, 0], [0x9d, 0x01, 0x2a], [0x20, 0xc3, 0x58, 0x42]),
      'image/webp',
      { width: 800, height: 600 },
    ],
    ['WebP lossy with bad start code', bytes('RIFF', zeros(4), 'WEBP', 'VP8 ', zeros(4), [0, 0, 0], [0x9d, 0x01, 0x2b], zeros(4)), 'image/webp', null],
    // 640×480 lossless: 14-bit fields width−1 = 639 and height−1 = 479 packed from byte 21.
    ['WebP lossless', bytes('RIFF', zeros(4), 'WEBP', 'VP8L', zeros(4), [0x2f, 0x7f, 0xc2, 0x77, 0x00], zeros(5)), 'image/webp', { width: 640, height: 480 }],
    ['WebP lossless without signature', bytes('RIFF', zeros(4), 'WEBP', 'VP8L', zeros(4), [0x2e], zeros(9)), 'image/webp', null],
    ['GIF is not read', bytes('GIF89a', zeros(30)), 'image/gif', null],
  ])('%s', (_, data, type, expected) => expect(readImageSize(data, type)).toEqual(expected));
});

describe('size steps and names', () => {
  it.each<[number, number, number, [number, number]]>([
    [4000, 3000, 2048, [2048, 1536]],
    [4000, 3000, 1600, [1600, 1200]],
    [3000, 4000, 1280, [960, 1280]],
    [100, 100, 2048, [100, 100]],
    [100, 100, 1280, [100, 100]],
    [1800, 1, 1280, [1280, 1]],
  ])('%i×%i at %i', (w, h, edge, size) => expect(stepSize(w, h, edge)).toEqual(size));

  it.each([
    ['photo.png', 'image/webp', 'photo.webp'],
    ['my.photo.JPEG', 'image/jpeg', 'my.photo.jpg'],
    ['noext', 'image/png', 'noext.png'],
    ['.png', 'image/webp', 'image.webp'],
  ])('%s as %s', (name, type, renamed) => expect(renamedFor(name, type)).toBe(renamed));
});

describe('prepareImageForUpload before any decoding', () => {
  const MiB = 1024 * 1024;
  const file = (size: number, type: string, name = 'p') => new File([new Uint8Array(size)], name, { type });

  it.each<[string, File, string | null]>([
    ['GIF of 4 MiB', file(4 * MiB, 'image/gif'), '图片压缩失败或原图超出处理上限，请选择另一张不超过 3MB 的图片'],
    ['JPEG of 13 MiB', file(13 * MiB, 'image/jpeg'), '待压缩图片原图不能超过 12MB'],
    ['PNG of exactly 12 MiB without a decoder', file(12 * MiB, 'IMAGE/PNG'), '图片压缩失败或原图超出处理上限，请选择另一张不超过 3MB 的图片'],
    ['JPEG of 200 KiB', file(200 * 1024, 'image/jpeg'), null],
    ['GIF of 3 MiB exactly', file(3 * MiB, 'image/gif'), null],
    ['BMP of 20 MiB', file(20 * MiB, 'image/bmp'), null],
  ])('%s', async (_, input, message) => {
    if (message) await expect(prepareImageForUpload(input)).rejects.toThrow(message);
    else expect(await prepareImageForUpload(input)).toBe(input);
  });

  it('checkImageLimit passes unlimited types of any size', () => {
    const big = file(5 * MiB, 'audio/webm');
    expect(checkImageLimit(big)).toBe(big);
  });
});
