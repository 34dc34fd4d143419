// Picture preparation on real encoded pictures in Chromium.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { noiseGif, PAGE_FIXTURES } from './core-fixtures';
import { openCorePage, type CorePage } from './core-page';

const MiB = 1024 * 1024;
const TOO_LARGE = '图片压缩失败或原图超出处理上限，请选择另一张不超过 3MB 的图片';
const SOURCE_TOO_LARGE = '待压缩图片原图不能超过 12MB';

interface Outcome {
  same?: boolean;
  name?: string;
  type?: string;
  size?: number;
  sourceSize?: number;
  lastModified?: number;
  error?: string;
}

let cp: CorePage;

beforeAll(async () => {
  cp = await openCorePage();
  const gif = noiseGif(2000, 1900);
  cp.routes.set('GET /fixtures/big.gif', (_req, _body, res) => res.writeHead(200, { 'Content-Type': 'image/gif' }).end(gif));
  await cp.page.addScriptTag({ content: PAGE_FIXTURES });
});

afterAll(async () => cp?.close());

const run = (script: string) => cp.page.evaluate(script) as Promise<Outcome>;

describe('prepareImageForUpload in Chromium', () => {
  it('leaves a small PNG untouched', async () => {
    const out = await run(`(async () => fx.prepare(fx.file(await fx.encode(64, 48, 'image/png'), 'small.png')))()`);
    expect(out.same).toBe(true);
    expect(out.size).toBeLessThan(512 * 1024);
  });

  it.each([
    ['PNG under 3 MiB becomes WebP', `fx.encode(900, 900, 'image/png')`, 'shot.png', 'image/webp', 'shot.webp'],
    ['JPEG under 3 MiB is re-encoded as JPEG', `fx.encode(900, 900, 'image/jpeg', 1)`, 'photo.jpeg', 'image/jpeg', 'photo.jpg'],
    ['JPEG over 3 MiB is brought under the limit', `fx.encode(1500, 1500, 'image/jpeg', 1)`, 'big.JPG', 'image/jpeg', 'big.jpg'],
    ['still WebP is re-encoded as WebP', `fx.encode(900, 900, 'image/webp', 1)`, 'still.webp', 'image/webp', 'still.webp'],
  ])('%s', async (_, make, name, type, renamed) => {
    const out = await run(`(async () => fx.prepare(fx.file(await ${make}, ${JSON.stringify(name)})))()`);
    expect(out.error).toBeUndefined();
    expect(out.same).toBe(false);
    expect(out.sourceSize).toBeGreaterThan(512 * 1024);
    expect([out.type, out.name, out.lastModified]).toEqual([type, renamed, 1_700_000_000_000]);
    expect(out.size).toBeLessThanOrEqual(3 * MiB);
    if (out.sourceSize! <= 3 * MiB) expect(out.size).toBeLessThanOrEqual(out.sourceSize! * 0.85);
  });

  it('shrinks a picture with a long edge over 2048 pixels', async () => {
    const size = await cp.page.evaluate(`(async () => {
      const source = fx.file(await fx.encode(2600, 400, 'image/jpeg', 1), 'wide.jpg');
      return fx.decodedSize(await core.prepareImageForUpload(source));
    })()`);
    expect(size).toEqual([2048, 315]);
  });

  it('keeps an animated WebP as it is', async () => {
    const out = await run(`(async () => {
      const blob = await fx.animatedWebp(600, 600, 2);
      await fx.decodedSize(blob); // a real, decodable animation
      return fx.prepare(fx.file(blob, 'moving.webp'));
    })()`);
    expect(out.sourceSize).toBeGreaterThan(512 * 1024);
    expect(out.sourceSize).toBeLessThanOrEqual(3 * MiB);
    expect(out.same).toBe(true);
  });

  it('refuses a GIF over 3 MiB and keeps a small one', async () => {
    const big = await run(`(async () => {
      const blob = await (await fetch('/fixtures/big.gif')).blob();
      await fx.decodedSize(blob); // a real, decodable GIF
      return fx.prepare(fx.file(blob, 'big.gif', 'image/gif'));
    })()`);
    expect(big).toEqual({ error: TOO_LARGE });
    const small = await run(`(async () => {
      const blob = (await (await fetch('/fixtures/big.gif')).blob()).slice(0, 0);
      return fx.prepare(fx.file(blob, 'small.gif', 'image/gif'));
    })()`);
    expect(small.same).toBe(true);
  });

  it('refuses a JPEG over 12 MiB before decoding it', async () => {
    const out = await run(
      `(async () => fx.prepare(fx.file(fx.padEnd(await fx.encode(200, 200, 'image/jpeg', 0.9), 13 * 1024 * 1024), 'huge.jpg')))()`,
    );
    expect(out).toEqual({ error: SOURCE_TOO_LARGE });
  });

  it('refuses a PNG over 3 MiB whose area is over 12 million pixels', async () => {
    const out = await run(`(async () => {
      const blob = await fx.bandedPng(4000, 3200, 320);
      if (blob.size <= 3 * 1024 * 1024 || blob.size > 12 * 1024 * 1024) return { error: 'fixture size ' + blob.size };
      return fx.prepare(fx.file(blob, 'poster.png'));
    })()`);
    expect(out).toEqual({ error: TOO_LARGE });
  });

  const countDraws = `
      window.draws = [];
      const proto = OffscreenCanvasRenderingContext2D.prototype;
      if (!proto.__counted) {
        const draw = proto.drawImage;
        proto.drawImage = function (...args) { window.draws.push(args.slice(3, 5).join('x')); return draw.apply(this, args); };
        proto.__counted = true;
      }`;

  it('tries 2048, 1600 and 1280 pixels, then refuses a PNG whose encodings stay over 3 MiB', async () => {
    const out = await run(`(async () => {
      ${countDraws}
      const blob = await fx.bandedPng(2400, 2400, 560);
      if (blob.size <= 3 * 1024 * 1024 || blob.size > 12 * 1024 * 1024) return { error: 'fixture size ' + blob.size };
      const encode = OffscreenCanvas.prototype.convertToBlob;
      // An encoder whose every result is too large: pad each one past 3 MiB.
      OffscreenCanvas.prototype.convertToBlob = async function (options) {
        const real = await encode.call(this, options);
        return new Blob([real, new Uint8Array(3 * 1024 * 1024)], { type: real.type });
      };
      window.draws = [];
      try { return await fx.prepare(fx.file(blob, 'wall.png')); } finally { OffscreenCanvas.prototype.convertToBlob = encode; }
    })()`);
    expect(out).toEqual({ error: TOO_LARGE });
    expect(await cp.page.evaluate('window.draws')).toEqual(['2048x2048', '1600x1600', '1280x1280']);
  });

  describe('a 100×100 picture of 600 KiB', () => {
    const setup = `(async () => {
      ${countDraws}
      window.source = fx.file(await fx.padPng(await fx.encode(100, 100, 'image/png'), 600 * 1024), 'tiny.png');
    })()`;

    it('is drawn once at full size and replaced', async () => {
      await cp.page.evaluate(setup);
      const out = await run(`fx.prepare(window.source)`);
      expect(out).toMatchObject({ same: false, type: 'image/webp', name: 'tiny.webp', sourceSize: 600 * 1024 });
      // The picture at full size, then the 1×1 check of the result.
      expect(await cp.page.evaluate('window.draws')).toEqual(['100x100', '1x1']);
    });

    it('ends the size loop after one drawing when no encoding counts', async () => {
      await cp.page.evaluate(setup);
      const out = await run(`(async () => {
        const encode = OffscreenCanvas.prototype.convertToBlob;
        OffscreenCanvas.prototype.convertToBlob = async () => new Blob([new Uint8Array(10)], { type: 'image/x-unknown' });
        try { return await fx.prepare(window.source); } finally { OffscreenCanvas.prototype.convertToBlob = encode; }
      })()`);
      expect(out.same).toBe(true);
      expect(await cp.page.evaluate('window.draws')).toEqual(['100x100']);
    });
  });

  it('prepares one picture at a time, in request order', async () => {
    const order = await cp.page.evaluate(`(async () => {
      const events = [];
      const decode = window.createImageBitmap;
      let running = 0;
      window.createImageBitmap = async (...args) => {
        running++;
        events.push('start ' + running);
        try { return await decode(...args); } finally { running--; }
      };
      try {
        const a = fx.file(await fx.encode(700, 700, 'image/png'), 'a.png');
        const b = fx.file(await fx.encode(700, 700, 'image/jpeg', 1), 'b.jpg');
        const names = await Promise.all([core.prepareImageForUpload(a), core.prepareImageForUpload(b)]);
        return { events, names: names.map((f) => f.name) };
      } finally {
        window.createImageBitmap = decode;
      }
    })()`);
    expect(order).toEqual({ events: ['start 1', 'start 1', 'start 1', 'start 1'], names: ['a.webp', 'b.jpg'] });
  });
});
