// Picture fixtures made in the test run: a plain GIF encoder for Node, and page helpers that
// draw, encode and assemble pictures with the browser's own encoders.

/** A real GIF of random pixels, coded without compression (9-bit codes, clear every 250). */
export function noiseGif(width: number, height: number): Buffer {
  const out: number[] = [];
  const push16 = (n: number) => out.push(n & 255, (n >> 8) & 255);
  out.push(...Buffer.from('GIF89a'));
  push16(width);
  push16(height);
  out.push(0xf7, 0, 0);
  for (let i = 0; i < 256; i++) out.push(i, (i * 7) & 255, (i * 13) & 255);
  out.push(0x2c);
  push16(0);
  push16(0);
  push16(width);
  push16(height);
  out.push(0, 8);
  const codes: number[] = [];
  let seed = 12345;
  for (let i = 0; i < width * height; i++) {
    if (i % 250 === 0) codes.push(256);
    seed = (seed * 1103515245 + 12345) >>> 0;
    codes.push(seed >>> 24);
  }
  codes.push(257);
  const data: number[] = [];
  let acc = 0;
  let bits = 0;
  for (const code of codes) {
    acc |= code << bits;
    bits += 9;
    while (bits >= 8) {
      data.push(acc & 255);
      acc >>>= 8;
      bits -= 8;
    }
  }
  if (bits > 0) data.push(acc & 255);
  for (let at = 0; at < data.length; at += 255) {
    const block = data.slice(at, at + 255);
    out.push(block.length, ...block);
  }
  out.push(0, 0x3b);
  return Buffer.from(out);
}

/** Page helpers installed as `window.fx`. */
export const PAGE_FIXTURES = String.raw`
window.fx = (() => {
  const MODIFIED = 1700000000000;
  function noise(w, h, opaque = true) {
    const canvas = new OffscreenCanvas(w, h);
    const ctx = canvas.getContext('2d');
    const img = ctx.createImageData(w, h);
    // mulberry32: encoders find no structure in it, so sizes stay predictable
    let seed = 7;
    for (let i = 0; i < img.data.length; i++) {
      seed = (seed + 0x6d2b79f5) | 0;
      let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
      t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
      img.data[i] = i % 4 === 3 && opaque ? 255 : ((t ^ (t >>> 14)) >>> 0) & 255;
    }
    ctx.putImageData(img, 0, 0);
    return canvas;
  }
  async function encode(w, h, type, quality) {
    const blob = await noise(w, h).convertToBlob({ type, quality });
    if (blob.type !== type) throw new Error('no encoder for ' + type);
    return blob;
  }
  /** Mostly flat picture with a noisy band: large area, moderate file size. */
  async function bandedPng(w, h, bandRows) {
    const canvas = new OffscreenCanvas(w, h);
    const ctx = canvas.getContext('2d');
    ctx.fillStyle = '#3b6fe0';
    ctx.fillRect(0, 0, w, h);
    ctx.drawImage(noise(w, bandRows), 0, 0);
    return canvas.convertToBlob({ type: 'image/png' });
  }
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  function crc32(bytes) {
    let c = 0xffffffff;
    for (const b of bytes) c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  }
  /** Grows a PNG to the given size with a text chunk after the header chunk. */
  async function padPng(blob, total) {
    const src = new Uint8Array(await blob.arrayBuffer());
    const textLength = total - src.length - 12;
    const chunk = new Uint8Array(12 + textLength);
    const view = new DataView(chunk.buffer);
    view.setUint32(0, textLength);
    chunk.set([0x74, 0x45, 0x58, 0x74], 4); // tEXt
    chunk.set(new TextEncoder().encode('Comment\0'), 8);
    chunk.fill(0x61, 16, 8 + textLength);
    view.setUint32(8 + textLength, crc32(chunk.subarray(4, 8 + textLength)));
    return new Blob([src.subarray(0, 33), chunk, src.subarray(33)], { type: 'image/png' });
  }
  function padEnd(blob, total) {
    return new Blob([blob, new Uint8Array(total - blob.size)], { type: blob.type });
  }
  function riffChunk(tag, payload) {
    const head = new Uint8Array(8);
    head.set([...tag].map((c) => c.charCodeAt(0)));
    new DataView(head.buffer).setUint32(4, payload.length, true);
    return payload.length % 2 ? [head, payload, new Uint8Array(1)] : [head, payload];
  }
  const le24 = (n) => [n & 255, (n >> 8) & 255, (n >> 16) & 255];
  /** The picture chunks (ALPH, VP8, VP8L) of a still WebP, without its container chunks. */
  function frameData(still) {
    const keep = [];
    for (let at = 12; at + 8 <= still.length; ) {
      const tag = String.fromCharCode(...still.subarray(at, at + 4));
      const length = new DataView(still.buffer, still.byteOffset + at + 4, 4).getUint32(0, true);
      const end = at + 8 + length + (length % 2);
      if (tag === 'ALPH' || tag === 'VP8 ' || tag === 'VP8L') keep.push(still.subarray(at, end));
      at = end;
    }
    const out = new Uint8Array(keep.reduce((n, c) => n + c.length, 0));
    keep.reduce((at, c) => (out.set(c, at), at + c.length), 0);
    return out;
  }
  /** An animated WebP assembled from still lossy frames of the browser's encoder. */
  async function animatedWebp(w, h, frames) {
    const parts = [];
    parts.push(...riffChunk('VP8X', new Uint8Array([0x02, 0, 0, 0, ...le24(w - 1), ...le24(h - 1)])));
    parts.push(...riffChunk('ANIM', new Uint8Array([0, 0, 0, 0, 0, 0])));
    for (let i = 0; i < frames; i++) {
      const still = new Uint8Array(await (await noise(w, h).convertToBlob({ type: 'image/webp', quality: 1 })).arrayBuffer());
      const frameChunks = frameData(still);
      const header = new Uint8Array([...le24(0), ...le24(0), ...le24(w - 1), ...le24(h - 1), ...le24(100), 0]);
      const payload = new Uint8Array(header.length + frameChunks.length);
      payload.set(header);
      payload.set(frameChunks, header.length);
      parts.push(...riffChunk('ANMF', payload));
    }
    const body = new Blob(parts);
    const head = new Uint8Array(12);
    head.set([...'RIFF'].map((c) => c.charCodeAt(0)));
    new DataView(head.buffer).setUint32(4, body.size + 4, true);
    head.set([...'WEBP'].map((c) => c.charCodeAt(0)), 8);
    return new Blob([head, body], { type: 'image/webp' });
  }
  const file = (blob, name, type) => new File([blob], name, { type: type ?? blob.type, lastModified: MODIFIED });
  /** Runs the preparation and describes its outcome. */
  async function prepare(input) {
    try {
      const out = await window.core.prepareImageForUpload(input);
      return { same: out === input, name: out.name, type: out.type, size: out.size, sourceSize: input.size, lastModified: out.lastModified };
    } catch (error) {
      return { error: error.message };
    }
  }
  async function decodedSize(blob) {
    const bitmap = await createImageBitmap(blob);
    const size = [bitmap.width, bitmap.height];
    bitmap.close();
    return size;
  }
  return { noise, encode, bandedPng, padPng, padEnd, animatedWebp, file, prepare, decodedSize, MODIFIED };
})();
`;
