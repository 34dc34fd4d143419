// Request bodies: read with a size cap, then JSON, form or multipart.
import type { IncomingMessage } from 'node:http';
import { HttpError, tooLarge } from './errors';

export interface UploadedFile {
  field: string;
  /** The client's file name: informational only, never used as a path. */
  fileName: string;
  contentType: string;
  data: Buffer;
}

export function readBody(req: IncomingMessage, maxBytes: number): Promise<Buffer> {
  const declared = Number(req.headers['content-length'] ?? '0');
  if (declared > maxBytes) {
    req.resume();
    return Promise.reject(tooLarge(`请求内容过大（too large），上限 ${formatSize(maxBytes)}`));
  }
  return new Promise((resolve, reject) => {
    const chunks: Buffer[] = [];
    let size = 0;
    let failed = false;
    req.on('data', (chunk: Buffer) => {
      if (failed) return;
      size += chunk.length;
      if (size > maxBytes) {
        failed = true;
        reject(tooLarge(`请求内容过大（too large），上限 ${formatSize(maxBytes)}`));
        return;
      }
      chunks.push(chunk);
    });
    req.on('end', () => {
      if (!failed) resolve(Buffer.concat(chunks));
    });
    req.on('error', (err) => {
      if (!failed) reject(err);
    });
  });
}

export function formatSize(bytes: number): string {
  return bytes >= 1024 * 1024 ? `${Math.round((bytes / 1024 / 1024) * 10) / 10}MB` : `${Math.round(bytes / 1024)}KB`;
}

export function parseJsonBody(raw: Buffer, contentType: string): unknown {
  if (raw.length === 0) return {};
  const text = raw.toString('utf8');
  if (contentType.includes('application/x-www-form-urlencoded')) {
    return Object.fromEntries(new URLSearchParams(text));
  }
  try {
    return JSON.parse(text);
  } catch {
    throw new HttpError(400, '请求内容不是有效的 JSON', 'invalid_json');
  }
}

/** Splits a multipart/form-data body into its file parts (plain fields are ignored). */
export function parseMultipart(raw: Buffer, contentType: string): UploadedFile[] {
  const match = /boundary=(?:"([^"]+)"|([^;]+))/i.exec(contentType);
  if (!match) throw new HttpError(400, '上传内容必须是 multipart/form-data', 'invalid_multipart');
  const boundary = Buffer.from(`--${(match[1] ?? match[2]).trim()}`);
  const files: UploadedFile[] = [];
  let start = raw.indexOf(boundary);
  while (start !== -1 && files.length < 16) {
    const partStart = start + boundary.length;
    if (raw.subarray(partStart, partStart + 2).toString() === '--') break;
    const next = raw.indexOf(boundary, partStart);
    if (next === -1) break;
    // Each part: CRLF, headers, blank line, data, CRLF before the next boundary.
    const part = raw.subarray(partStart + 2, next - 2);
    const headerEnd = part.indexOf('\r\n\r\n');
    if (headerEnd !== -1) {
      const headers = part.subarray(0, headerEnd).toString('utf8');
      const disposition = /content-disposition:([^\r\n]*)/i.exec(headers)?.[1] ?? '';
      const field = /\bname="([^"]*)"/i.exec(disposition)?.[1];
      const fileName = /\bfilename="([^"]*)"/i.exec(disposition)?.[1];
      if (field !== undefined && fileName !== undefined) {
        files.push({
          field,
          fileName,
          contentType: (/content-type:\s*([^\r\n;]*)/i.exec(headers)?.[1] ?? '').trim().toLowerCase(),
          data: part.subarray(headerEnd + 4),
        });
      }
    }
    start = next;
  }
  return files;
}

export function parseCookies(header: string | undefined): Record<string, string> {
  const out: Record<string, string> = {};
  for (const piece of (header ?? '').split(';')) {
    const eq = piece.indexOf('=');
    if (eq > 0) out[piece.slice(0, eq).trim()] = piece.slice(eq + 1).trim();
  }
  return out;
}
