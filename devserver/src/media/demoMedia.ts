// The demo picture and voice clip, made in code so the repository carries no binary files.
import { deflateSync } from 'node:zlib';

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(data: Buffer): number {
  let crc = 0xffffffff;
  for (const byte of data) crc = CRC_TABLE[(crc ^ byte) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

function chunk(type: string, data: Buffer): Buffer {
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const out = Buffer.alloc(body.length + 8);
  out.writeUInt32BE(data.length, 0);
  body.copy(out, 4);
  out.writeUInt32BE(crc32(body), body.length + 4);
  return out;
}

/** Encodes RGB pixels as a PNG. */
export function encodePng(rgb: Buffer, width: number, height: number): Buffer {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 2;
  const raw = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; y++) rgb.copy(raw, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(raw)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

/** A sky with a sun and hills, 640 × 400. */
export function demoPicture(): Buffer {
  const width = 640;
  const height = 400;
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const t = y / height;
      let color = [Math.round(70 + 120 * t), Math.round(130 + 90 * t), 235];
      if (Math.hypot(x - 480, y - 110) < 60) color = [255, 204, 64];
      const hill = 300 + 40 * Math.sin(x / 70) + 20 * Math.sin(x / 23);
      if (y > hill) color = [60, Math.round(150 - (y - hill) / 3), 70];
      rgb.set(color, (y * width + x) * 3);
    }
  }
  return encodePng(rgb, width, height);
}

/** A short three-note chime as 16-bit mono WAV. */
export function demoVoice(): Buffer {
  const rate = 16000;
  const notes = [523.25, 659.25, 783.99];
  const noteSamples = Math.round(rate * 0.5);
  const samples = notes.length * noteSamples;
  const out = Buffer.alloc(44 + samples * 2);
  out.write('RIFF', 0, 'latin1');
  out.writeUInt32LE(36 + samples * 2, 4);
  out.write('WAVEfmt ', 8, 'latin1');
  out.writeUInt32LE(16, 16);
  out.writeUInt16LE(1, 20);
  out.writeUInt16LE(1, 22);
  out.writeUInt32LE(rate, 24);
  out.writeUInt32LE(rate * 2, 28);
  out.writeUInt16LE(2, 32);
  out.writeUInt16LE(16, 34);
  out.write('data', 36, 'latin1');
  out.writeUInt32LE(samples * 2, 40);
  for (let i = 0; i < samples; i++) {
    const note = notes[Math.floor(i / noteSamples)];
    const local = (i % noteSamples) / noteSamples;
    const envelope = Math.min(1, local * 20) * (1 - local);
    out.writeInt16LE(Math.round(Math.sin((2 * Math.PI * note * i) / rate) * envelope * 12000), 44 + i * 2);
  }
  return out;
}

export const DEMO_VOICE_DURATION_MS = 1500;
