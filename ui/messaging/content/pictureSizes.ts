// Natural sizes of pictures seen while the interface runs, so that a re-created row keeps its height.

export interface PictureSize {
  width: number;
  height: number;
}

const MAX_REMEMBERED = 2000;
const sizes = new Map<string, PictureSize>();

export function rememberedSize(address: string): PictureSize | undefined {
  return sizes.get(address);
}

export function rememberSize(address: string, width: number, height: number): void {
  if (!(width > 0 && height > 0)) return;
  if (sizes.size >= MAX_REMEMBERED && !sizes.has(address)) {
    const oldest = sizes.keys().next().value;
    if (oldest !== undefined) sizes.delete(oldest);
  }
  sizes.set(address, { width, height });
}

/** The size that fits a square box, aspect ratio kept, never enlarged. */
export function fitInto(size: PictureSize, box: number): PictureSize {
  const scale = Math.min(1, box / size.width, box / size.height);
  return { width: Math.round(size.width * scale), height: Math.round(size.height * scale) };
}
