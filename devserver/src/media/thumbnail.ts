// Thumbnails for stored pictures: PNG pictures are scaled down and encoded as JPEG; other
// formats (already-compact JPEG, GIF, WebP) keep their own bytes under the thumbnail name.
import { encodeJpeg } from './jpeg';
import { decodePng, type Rgba } from './png';

const EDGE = 320;

export interface Thumbnail {
  data: Buffer;
  contentType: string;
}

/** Box-filters the picture to fit EDGE pixels, laying transparent areas over white. */
function shrinkToRgb(picture: Rgba): { rgb: Buffer; width: number; height: number } {
  const scale = Math.min(1, EDGE / Math.max(picture.width, picture.height));
  const width = Math.max(1, Math.round(picture.width * scale));
  const height = Math.max(1, Math.round(picture.height * scale));
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; y++) {
    const y0 = Math.floor((y * picture.height) / height);
    const y1 = Math.max(y0 + 1, Math.floor(((y + 1) * picture.height) / height));
    for (let x = 0; x < width; x++) {
      const x0 = Math.floor((x * picture.width) / width);
      const x1 = Math.max(x0 + 1, Math.floor(((x + 1) * picture.width) / width));
      const sum = [0, 0, 0];
      for (let sy = y0; sy < y1; sy++) {
        for (let sx = x0; sx < x1; sx++) {
          const s = (sy * picture.width + sx) * 4;
          const alpha = picture.rgba[s + 3] / 255;
          for (let c = 0; c < 3; c++) sum[c] += picture.rgba[s + c] * alpha + 255 * (1 - alpha);
        }
      }
      const n = (y1 - y0) * (x1 - x0);
      for (let c = 0; c < 3; c++) rgb[(y * width + x) * 3 + c] = Math.round(sum[c] / n);
    }
  }
  return { rgb, width, height };
}

export function makeThumbnail(data: Buffer, contentType: string): Thumbnail {
  const picture = contentType === 'image/png' ? decodePng(data) : null;
  if (!picture) return { data, contentType };
  const { rgb, width, height } = shrinkToRgb(picture);
  return { data: encodeJpeg(rgb, width, height, 80), contentType: 'image/jpeg' };
}
