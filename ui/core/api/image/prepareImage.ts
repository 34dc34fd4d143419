import { canDecodeAndDraw, createSurface } from './surface';
import { HEADER_BYTES, readImageSize } from './imageSize';

const MiB = 1024 * 1024;
export const UPLOAD_LIMIT = 3 * MiB;
export const COMPRESS_THRESHOLD = 512 * 1024;
export const SOURCE_LIMIT = 12 * MiB;
export const MAX_AREA = 12_000_000;
export const MAX_EDGE = 2048;
const EDGE_STEPS = [2048, 1600, 1280];
const GOOD_ENOUGH_RATIO = 0.85;

export const TOO_LARGE_AFTER_COMPRESSION = '图片压缩失败或原图超出处理上限，请选择另一张不超过 3MB 的图片';
export const SOURCE_TOO_LARGE = '待压缩图片原图不能超过 12MB';

const LIMITED_TYPES = new Set(['image/jpeg', 'image/png', 'image/webp', 'image/gif']);
const RECOMPRESSED_TYPES = new Set(['image/jpeg', 'image/png', 'image/webp']);

type Candidate = [type: string, quality?: number];

const CANDIDATES: Record<string, Candidate[]> = {
  'image/jpeg': [
    ['image/jpeg', 0.82],
    ['image/jpeg', 0.68],
  ],
  'image/png': [['image/webp', 0.82], ['image/webp', 0.65], ['image/png']],
  'image/webp': [
    ['image/webp', 0.82],
    ['image/webp', 0.65],
  ],
};

const EXTENSIONS: Record<string, string> = { 'image/jpeg': 'jpg', 'image/webp': 'webp', 'image/png': 'png' };

/** Refuses a picture that the server would refuse for its size; passes everything else. */
export function checkImageLimit(file: File): File {
  if (LIMITED_TYPES.has(file.type.toLowerCase()) && file.size > UPLOAD_LIMIT) {
    throw new Error(TOO_LARGE_AFTER_COMPRESSION);
  }
  return file;
}

/** Scaled drawing size for one edge step. */
export function stepSize(width: number, height: number, edge: number): [number, number] {
  const longest = Math.max(width, height);
  const scale = Math.min(Math.min(1, MAX_EDGE / longest), edge / longest);
  return [Math.max(1, Math.round(width * scale)), Math.max(1, Math.round(height * scale))];
}

export function renamedFor(name: string, type: string): string {
  const dot = name.lastIndexOf('.');
  const stem = dot === -1 ? name : name.slice(0, dot);
  return `${stem || 'image'}.${EXTENSIONS[type]}`;
}

const yieldToEventLoop = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

// One picture at a time: decoding several large pictures at once can exhaust the web view's memory.
let queue: Promise<unknown> = Promise.resolve();

function oneAtATime<T>(task: () => Promise<T>): Promise<T> {
  const run = queue.then(task, task);
  queue = run.catch(() => undefined);
  return run;
}

function acceptable(best: Blob, source: File): boolean {
  return best.size <= UPLOAD_LIMIT && (source.size > UPLOAD_LIMIT || best.size <= source.size * GOOD_ENOUGH_RATIO);
}

/** Smallest acceptable re-encoding of the picture, or null to keep the source. */
async function recompress(file: File): Promise<Blob | null> {
  const header = new Uint8Array(await file.slice(0, HEADER_BYTES).arrayBuffer());
  const declared = readImageSize(header, file.type);
  if (!declared || declared.width === 0 || declared.height === 0) return null;
  if (declared.width * declared.height > MAX_AREA) return null;
  await yieldToEventLoop();

  const picture = await createImageBitmap(file);
  try {
    const { width, height } = picture;
    if (width * height === 0 || width * height > MAX_AREA) return null;
    const surface = createSurface(1, 1);
    if (!surface) return null;
    const candidates = CANDIDATES[file.type.toLowerCase()];
    let best: Blob | null = null;
    let drawn = '';
    for (const edge of EDGE_STEPS) {
      const [w, h] = stepSize(width, height, edge);
      if (edge !== EDGE_STEPS[0] && `${w}x${h}` === drawn) break; // too small to shrink further
      drawn = `${w}x${h}`;
      surface.resize(w, h);
      surface.clear();
      surface.draw(picture, w, h);
      for (const [type, quality] of candidates) {
        await yieldToEventLoop();
        const encoded = await surface.encode(type, quality);
        if (encoded && encoded.size > 0 && encoded.type === type && (!best || encoded.size < best.size)) best = encoded;
      }
      if (best && acceptable(best, file)) break;
    }
    if (!best || !acceptable(best, file)) return null;
    return (await decodesAgain(best)) ? best : null;
  } finally {
    picture.close();
  }
}

async function decodesAgain(blob: Blob): Promise<boolean> {
  await yieldToEventLoop();
  const again = await createImageBitmap(blob);
  try {
    if (again.width === 0 || again.height === 0) return false;
    const probe = createSurface(1, 1);
    if (!probe) return false;
    probe.draw(again, 1, 1);
    return true;
  } finally {
    again.close();
  }
}

/**
 * The file to upload for a picture: large pictures are shrunk first. Fails only with the
 * 12 MiB source limit and the 3 MiB upload limit; any other trouble keeps the source file.
 */
export async function prepareImageForUpload(file: File): Promise<File> {
  const type = file.type.toLowerCase();
  if (!RECOMPRESSED_TYPES.has(type)) return checkImageLimit(file);
  if (file.size > SOURCE_LIMIT) throw new Error(SOURCE_TOO_LARGE);
  if (file.size < COMPRESS_THRESHOLD || !canDecodeAndDraw()) return checkImageLimit(file);
  const best = await oneAtATime(() => recompress(file).catch(() => null));
  if (!best) return checkImageLimit(file);
  return new File([best], renamedFor(file.name, best.type), { type: best.type, lastModified: file.lastModified });
}
