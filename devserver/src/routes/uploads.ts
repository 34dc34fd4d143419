// Uploads: stored under generated names in the data folder, served back under /uploads/.
import { randomBytes } from 'node:crypto';
import { createReadStream, mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import type { IncomingMessage, ServerResponse } from 'node:http';
import type { App } from '../app';
import { nowIso } from '../db';
import { formatSize, type UploadedFile } from '../http/body';
import { HttpError, invalidField } from '../http/errors';
import type { Router } from '../http/router';
import { sniffAudio, sniffImage, type Sniffed } from '../media/sniff';
import { makeThumbnail } from '../media/thumbnail';

const MiB = 1024 * 1024;

interface UploadKind {
  folder: string;
  audio: boolean;
  limit: number;
}

export const UPLOAD_KINDS: Record<string, UploadKind> = {
  avatar: { folder: 'avatars', audio: false, limit: 3 * MiB },
  'profile-cover': { folder: 'profile-covers', audio: false, limit: 3 * MiB },
  'message-image': { folder: 'message-images', audio: false, limit: 3 * MiB },
  'post-image': { folder: 'post-images', audio: false, limit: 3 * MiB },
  'teamup-image': { folder: 'teamup-images', audio: false, limit: 3 * MiB },
  'message-voice': { folder: 'message-voices', audio: true, limit: 2 * MiB },
};

/** Stored paths: folder, month or "thumbs", generated name. Nothing else is ever served. */
const STORED_PATH = /^\/uploads\/[a-z-]+\/(\d{4}-\d{2}|thumbs)\/[0-9a-f]{32}\.[a-z0-9]{2,4}$/;

export interface StoredUpload {
  url: string;
  thumbnail_url: string | null;
  content_type: string;
  size: number;
}

function register(app: App, urlPath: string, kind: string, contentType: string, size: number, uploaderId: number | null): void {
  app.db
    .prepare('INSERT INTO uploads (path, kind, content_type, size, uploader_id, created_at) VALUES (?, ?, ?, ?, ?, ?)')
    .run(urlPath, kind, contentType, size, uploaderId, nowIso());
}

function writeStored(app: App, urlPath: string, data: Buffer): void {
  const file = path.join(app.config.uploadsDir, ...urlPath.split('/').slice(2));
  mkdirSync(path.dirname(file), { recursive: true });
  writeFileSync(file, data);
}

/** Stores a checked file of a kind; pictures get a thumbnail at the address the client derives. */
export function storeUpload(app: App, kindName: string, data: Buffer, sniffed: Sniffed, uploaderId: number | null): StoredUpload {
  const kind = UPLOAD_KINDS[kindName];
  const name = randomBytes(16).toString('hex');
  const month = nowIso().slice(0, 7);
  const url = `/uploads/${kind.folder}/${month}/${name}.${sniffed.ext}`;
  writeStored(app, url, data);
  register(app, url, kindName, sniffed.contentType, data.length, uploaderId);
  let thumbnailUrl: string | null = null;
  if (!kind.audio) {
    thumbnailUrl = `/uploads/${kind.folder}/thumbs/${name}.jpg`;
    const thumb = makeThumbnail(data, sniffed.contentType);
    writeStored(app, thumbnailUrl, thumb.data);
    register(app, thumbnailUrl, kindName, thumb.contentType, thumb.data.length, uploaderId);
  }
  return { url, thumbnail_url: thumbnailUrl, content_type: sniffed.contentType, size: data.length };
}

function takeFile(files: UploadedFile[], kindName: string): UploadedFile {
  const kind = UPLOAD_KINDS[kindName];
  const file = files.find((f) => f.field === 'file') ?? files[0];
  if (!file || file.data.length === 0) throw invalidField('file', '没有收到文件');
  if (file.data.length > kind.limit) {
    const what = kind.audio ? '语音文件（voice）' : '图片';
    throw new HttpError(413, `${what}过大（too large）：不能超过 ${formatSize(kind.limit)}`, 'file_too_large');
  }
  return file;
}

export function registerUploadRoutes(router: Router, app: App): void {
  for (const [kindName, kind] of Object.entries(UPLOAD_KINDS)) {
    router.post(`/uploads/${kindName}`, (ctx) => {
      const file = takeFile(ctx.files, kindName);
      const sniffed = kind.audio ? sniffAudio(file.data) : sniffImage(file.data);
      if (!sniffed) {
        throw new HttpError(
          415,
          kind.audio ? '不支持的语音格式，请上传 webm、ogg、m4a、mp3 或 wav 音频' : '不支持的图片格式，请上传 JPEG、PNG、WebP 或 GIF 图片',
          'unsupported_media_type',
        );
      }
      return { ...storeUpload(app, kindName, file.data, sniffed, ctx.user.id), file_name: file.fileName.slice(0, 200) };
    }, { body: 'multipart', maxBody: kind.limit + 256 * 1024 });
  }
}

/**
 * Reads an asset address sent by a client (avatar, cover, picture, voice): only addresses of
 * files stored here are accepted, as their /uploads/ path. Blank gives null.
 */
export function assetPath(app: App, value: unknown, field: string): string | null {
  if (value === null || value === undefined) return null;
  if (typeof value !== 'string') throw invalidField(field, 'Input should be a valid string');
  let candidate = value.trim();
  if (candidate === '') return null;
  if (/^https?:\/\//i.test(candidate)) {
    try {
      candidate = new URL(candidate).pathname;
    } catch {
      throw invalidField(field, '地址无效');
    }
  }
  candidate = candidate.replace(/^\/api\/v1\/uploads\//, '/uploads/');
  if (!STORED_PATH.test(candidate) || !app.db.prepare('SELECT 1 FROM uploads WHERE path = ?').get(candidate)) {
    throw invalidField(field, '只能使用上传到本服务器的文件');
  }
  return candidate;
}

/** Serves a stored upload (GET or HEAD, with single byte ranges for audio seeking). */
export function serveUpload(app: App, req: IncomingMessage, res: ServerResponse, urlPath: string): void {
  const row = STORED_PATH.test(urlPath)
    ? (app.db.prepare('SELECT content_type, size FROM uploads WHERE path = ?').get(urlPath) as
        | { content_type: string; size: number }
        | undefined)
    : undefined;
  if (!row) {
    res.writeHead(404, { 'Content-Type': 'application/json; charset=utf-8' }).end(JSON.stringify({ detail: 'Not Found' }));
    return;
  }
  const file = path.join(app.config.uploadsDir, ...urlPath.split('/').slice(2));
  const headers: Record<string, string | number> = {
    'Content-Type': row.content_type,
    'X-Content-Type-Options': 'nosniff',
    'Cache-Control': 'public, max-age=31536000, immutable',
    'Accept-Ranges': 'bytes',
    'Cross-Origin-Resource-Policy': 'cross-origin',
  };
  let start = 0;
  let end = row.size - 1;
  let status = 200;
  const range = /^bytes=(\d*)-(\d*)$/.exec(String(req.headers.range ?? ''));
  if (range && (range[1] || range[2])) {
    start = range[1] ? Number(range[1]) : Math.max(0, row.size - Number(range[2]));
    end = range[1] && range[2] ? Math.min(end, Number(range[2])) : end;
    if (start > end || start >= row.size) {
      res.writeHead(416, { 'Content-Range': `bytes */${row.size}` }).end();
      return;
    }
    status = 206;
    headers['Content-Range'] = `bytes ${start}-${end}/${row.size}`;
  }
  headers['Content-Length'] = end - start + 1;
  res.writeHead(status, headers);
  if (req.method === 'HEAD' || row.size === 0) {
    res.end();
    return;
  }
  createReadStream(file, { start, end })
    .on('error', () => res.destroy())
    .pipe(res);
}
