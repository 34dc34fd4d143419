// Drawing surfaces for picture recompression: an offscreen canvas where the platform has one,
// else a detached canvas element.

export interface Surface {
  resize(width: number, height: number): void;
  clear(): void;
  draw(picture: CanvasImageSource, width: number, height: number): void;
  encode(type: string, quality?: number): Promise<Blob | null>;
}

type Context2D = OffscreenCanvasRenderingContext2D | CanvasRenderingContext2D;

export function canDecodeAndDraw(): boolean {
  const hasCanvas = typeof OffscreenCanvas !== 'undefined' || typeof document !== 'undefined';
  return typeof createImageBitmap === 'function' && hasCanvas;
}

/** A surface with an alpha channel and an encoder, or null when the platform has none. */
export function createSurface(width: number, height: number): Surface | null {
  if (typeof OffscreenCanvas !== 'undefined') {
    const canvas = new OffscreenCanvas(width, height);
    const context = canvas.getContext('2d', { alpha: true });
    if (!context || typeof canvas.convertToBlob !== 'function') return null;
    return wrap(canvas, context, (type, quality) => canvas.convertToBlob({ type, quality }).catch(() => null));
  }
  if (typeof document === 'undefined') return null;
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d', { alpha: true });
  if (!context || typeof canvas.toBlob !== 'function') return null;
  return wrap(canvas, context, (type, quality) => new Promise((resolve) => canvas.toBlob(resolve, type, quality)));
}

function wrap(
  canvas: { width: number; height: number },
  context: Context2D,
  encode: (type: string, quality?: number) => Promise<Blob | null>,
): Surface {
  return {
    resize(width, height) {
      if (canvas.width !== width) canvas.width = width;
      if (canvas.height !== height) canvas.height = height;
    },
    clear() {
      context.clearRect(0, 0, canvas.width, canvas.height);
    },
    draw(picture, width, height) {
      context.drawImage(picture, 0, 0, width, height);
    },
    encode,
  };
}
