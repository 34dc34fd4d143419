// A small PNG reader (8- and 16-bit, every colour type, no interlacing) for making thumbnails.
import { inflateSync } from 'node:zlib';

export interface Rgba {
  width: number;
  height: number;
  rgba: Buffer;
}

const MAX_PIXELS = 12_000_000;
const CHANNELS: Record<number, number> = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 };

function paeth(a: number, b: number, c: number): number {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

/** Decodes a PNG to RGBA, or null for anything this reader does not handle. */
export function decodePng(data: Buffer): Rgba | null {
  try {
    let offset = 8;
    let width = 0;
    let height = 0;
    let depth = 0;
    let colorType = 0;
    let palette: Buffer | null = null;
    let transparency: Buffer | null = null;
    const idat: Buffer[] = [];
    while (offset + 8 <= data.length) {
      const length = data.readUInt32BE(offset);
      const type = data.subarray(offset + 4, offset + 8).toString('latin1');
      const chunk = data.subarray(offset + 8, offset + 8 + length);
      offset += 12 + length;
      if (type === 'IHDR') {
        width = chunk.readUInt32BE(0);
        height = chunk.readUInt32BE(4);
        depth = chunk[8];
        colorType = chunk[9];
        if (chunk[12] !== 0) return null; // interlaced
      } else if (type === 'PLTE') palette = chunk;
      else if (type === 'tRNS') transparency = chunk;
      else if (type === 'IDAT') idat.push(chunk);
      else if (type === 'IEND') break;
    }
    const channels = CHANNELS[colorType];
    if (!channels || width === 0 || height === 0 || width * height > MAX_PIXELS) return null;
    if (colorType !== 3 && depth !== 8 && depth !== 16) return null;
    if (colorType === 3 && (!palette || ![1, 2, 4, 8].includes(depth))) return null;

    const raw = inflateSync(Buffer.concat(idat));
    const bitsPerPixel = channels * depth;
    const stride = Math.ceil((width * bitsPerPixel) / 8);
    const bpp = Math.max(1, bitsPerPixel >> 3);
    if (raw.length < (stride + 1) * height) return null;
    const rows = Buffer.alloc(stride * height);
    for (let y = 0; y < height; y++) {
      const filter = raw[y * (stride + 1)];
      const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
      const out = rows.subarray(y * stride, (y + 1) * stride);
      const prev = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : null;
      for (let i = 0; i < stride; i++) {
        const a = i >= bpp ? out[i - bpp] : 0;
        const b = prev ? prev[i] : 0;
        const c = prev && i >= bpp ? prev[i - bpp] : 0;
        const predictor = filter === 1 ? a : filter === 2 ? b : filter === 3 ? (a + b) >> 1 : filter === 4 ? paeth(a, b, c) : 0;
        out[i] = (src[i] + predictor) & 0xff;
      }
    }

    const rgba = Buffer.alloc(width * height * 4);
    const sample = (row: Buffer, index: number): number => {
      if (depth === 16) return row[index * 2];
      if (depth === 8) return row[index];
      const bit = index * depth;
      return (row[bit >> 3] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
    };
    for (let y = 0; y < height; y++) {
      const row = rows.subarray(y * stride, (y + 1) * stride);
      for (let x = 0; x < width; x++) {
        const o = (y * width + x) * 4;
        const s = x * channels;
        if (colorType === 3) {
          const index = sample(row, x);
          rgba[o] = palette![index * 3] ?? 0;
          rgba[o + 1] = palette![index * 3 + 1] ?? 0;
          rgba[o + 2] = palette![index * 3 + 2] ?? 0;
          rgba[o + 3] = transparency && index < transparency.length ? transparency[index] : 255;
        } else if (colorType === 0 || colorType === 4) {
          const gray = sample(row, s);
          rgba[o] = rgba[o + 1] = rgba[o + 2] = gray;
          rgba[o + 3] = colorType === 4 ? sample(row, s + 1) : 255;
        } else {
          rgba[o] = sample(row, s);
          rgba[o + 1] = sample(row, s + 1);
          rgba[o + 2] = sample(row, s + 2);
          rgba[o + 3] = colorType === 6 ? sample(row, s + 3) : 255;
        }
      }
    }
    return { width, height, rgba };
  } catch {
    return null;
  }
}
