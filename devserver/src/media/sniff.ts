// Content types decided from a file's first bytes, never from the client's claim or file name.
export interface Sniffed {
  contentType: string;
  ext: string;
}

const IMAGE_TYPES: Record<string, string> = { 'image/jpeg': 'jpg', 'image/png': 'png', 'image/gif': 'gif', 'image/webp': 'webp' };

export function sniffImage(data: Buffer): Sniffed | null {
  let type: string | null = null;
  if (data.length >= 3 && data[0] === 0xff && data[1] === 0xd8 && data[2] === 0xff) type = 'image/jpeg';
  else if (data.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]))) type = 'image/png';
  else if (/^GIF8[79]a/.test(data.subarray(0, 6).toString('latin1'))) type = 'image/gif';
  else if (data.subarray(0, 4).toString('latin1') === 'RIFF' && data.subarray(8, 12).toString('latin1') === 'WEBP') type = 'image/webp';
  return type ? { contentType: type, ext: IMAGE_TYPES[type] } : null;
}

export function sniffAudio(data: Buffer): Sniffed | null {
  const head = data.subarray(0, 12).toString('latin1');
  if (head.startsWith('OggS')) return { contentType: 'audio/ogg', ext: 'ogg' };
  if (data.subarray(0, 4).equals(Buffer.from([0x1a, 0x45, 0xdf, 0xa3]))) return { contentType: 'audio/webm', ext: 'webm' };
  if (head.startsWith('RIFF') && head.slice(8, 12) === 'WAVE') return { contentType: 'audio/wav', ext: 'wav' };
  if (head.slice(4, 8) === 'ftyp') return { contentType: 'audio/mp4', ext: 'm4a' };
  if (head.startsWith('ID3') || (data.length > 1 && data[0] === 0xff && (data[1] & 0xe0) === 0xe0)) {
    return { contentType: 'audio/mpeg', ext: 'mp3' };
  }
  return null;
}
