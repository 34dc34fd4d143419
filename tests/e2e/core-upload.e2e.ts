// Uploads from a real page: multipart with progress and cancellation, storage PUT, and the
// direct-to-storage path with its fallback, against loopback servers.
import { createServer, type IncomingHttpHeaders, type ServerResponse } from 'node:http';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { PAGE_FIXTURES } from './core-fixtures';
import { closeServer, listen, openCorePage, type CorePage } from './core-page';

interface Received {
  method: string;
  path: string;
  headers: IncomingHttpHeaders;
  size: number;
  text: string;
}

let cp: CorePage;
const api: Received[] = [];
const storage: Received[] = [];
let storageMode: 'cors' | 'no-cors' | 'refuse' = 'cors';
const storageServer = createServer((req, res) => {
  const chunks: Buffer[] = [];
  req.on('data', (c: Buffer) => chunks.push(c));
  req.on('end', () => {
    const cors = storageMode === 'no-cors' ? {} : { 'Access-Control-Allow-Origin': '*' };
    if (req.method === 'OPTIONS') {
      res.writeHead(204, { ...cors, 'Access-Control-Allow-Methods': 'PUT', 'Access-Control-Allow-Headers': '*' }).end();
      return;
    }
    const body = Buffer.concat(chunks);
    storage.push({ method: req.method ?? '', path: req.url ?? '', headers: req.headers, size: body.length, text: '' });
    res.writeHead(storageMode === 'refuse' ? 403 : 200, cors).end();
  });
});
let storageOrigin = '';
const held: ServerResponse[] = [];

function json(res: ServerResponse, status: number, value: unknown) {
  res.writeHead(status, { 'Content-Type': 'application/json' }).end(JSON.stringify(value));
}

function record(method: string, path: string, status: number, answer: unknown) {
  cp.routes.set(`${method} ${path}`, (req, body, res) => {
    api.push({ method, path, headers: req.headers, size: body.length, text: body.toString('latin1') });
    json(res, status, answer);
  });
}

beforeAll(async () => {
  storageOrigin = await listen(storageServer);
  cp = await openCorePage();
  await cp.page.addScriptTag({ content: PAGE_FIXTURES });
  await cp.page.evaluate(`core.useAppStore.getState().setSession('tok-9', { id: 9, username: 'amy' })`);
  cp.routes.set('POST /hold', (req, _body, res) => {
    api.push({ method: 'POST', path: '/hold', headers: req.headers, size: 0, text: '' });
    held.push(res);
  });
  cp.routes.set('GET /held-count', (_req, _body, res) => json(res, 200, held.length));
});

afterAll(async () => {
  for (const res of held) res.destroy();
  await cp?.close();
  await closeServer(storageServer);
});

beforeEach(() => {
  api.length = 0;
  storage.length = 0;
  storageMode = 'cors';
});

describe('multipart uploads', () => {
  it('apiUpload shrinks pictures for picture endpoints and signs the request', async () => {
    record('POST', '/uploads/message-image', 200, { url: '/uploads/message-images/1/shot.webp' });
    const answer = await cp.page.evaluate(`(async () =>
      core.apiUpload('/uploads/message-image?conversation_id=3', fx.file(await fx.encode(900, 900, 'image/png'), 'shot.png')))()`);
    expect(answer).toEqual({ url: '/uploads/message-images/1/shot.webp' });
    const [sent] = api;
    expect(sent.text).toContain('name="file"; filename="shot.webp"');
    expect(sent.text).toContain('Content-Type: image/webp');
    expect(sent.headers.authorization).toBe('Bearer tok-9');
    expect(sent.headers['x-wexa-proof']).toMatch(/^[0-9a-f]{64}$/);
    expect(sent.headers['content-type']).toMatch(/^multipart\/form-data; boundary=/);
  });

  it('apiUpload sends other files unchanged under the given field', async () => {
    record('POST', '/uploads/message-voice', 200, { url: '/uploads/voice/v.webm' });
    await cp.page.evaluate(`core.apiUpload('/uploads/message-voice', fx.file(new Blob([new Uint8Array(700000)]), 'v.webm', 'audio/webm'), 'voice')`);
    expect(api[0].text).toContain('name="voice"; filename="v.webm"');
    expect(api[0].size).toBeGreaterThan(700000);
  });

  it('apiUploadWithProgress reports progress and fails like apiRequest', async () => {
    record('POST', '/files', 200, { ok: true });
    record('POST', '/files-full', 413, { detail: { code: 'quota', message: '群空间已满' } });
    const out = await cp.page.evaluate(`(async () => {
      const form = new FormData();
      form.append('file', new Blob([new Uint8Array(3 * 1024 * 1024)]), 'big.bin');
      const progress = [];
      const answer = await core.apiUploadWithProgress('/files', form, (loaded, total) => progress.push([loaded, total]));
      const failure = await core.apiUploadWithProgress('/files-full', form).catch((e) => [e.name, e.status, e.message]);
      return { answer, last: progress[progress.length - 1], total: progress[0][1], failure };
    })()`);
    expect(out).toMatchObject({ answer: { ok: true }, failure: ['ApiError', 413, '群空间已满'] });
    const { last, total } = out as { last: [number, number]; total: number };
    expect(last).toEqual([total, total]);
    expect(total).toBeGreaterThan(3 * 1024 * 1024);
  });

  it('cancelling aborts the transfer; a signal cancelled before the start sends nothing', async () => {
    const out = await cp.page.evaluate(`(async () => {
      const form = new FormData();
      form.append('file', new Blob([new Uint8Array(1024)]), 'a.bin');
      const early = new AbortController();
      early.abort();
      const before = await core.apiUploadWithProgress('/hold', form, undefined, early.signal).catch((e) => [e.name, e.message]);
      const late = new AbortController();
      const pending = core.apiUploadWithProgress('/hold', form, undefined, late.signal).catch((e) => [e.name, e.message]);
      while (!(await fetch('/held-count').then((r) => r.json()))) await new Promise((r) => setTimeout(r, 50));
      late.abort();
      return { before, after: await pending };
    })()`);
    expect(out).toEqual({ before: ['AbortError', '上传已取消'], after: ['AbortError', '上传已取消'] });
    expect(api.filter((r) => r.path === '/hold')).toHaveLength(1);
  });
});

describe('direct-to-storage upload', () => {
  const start = (fileSize: number) => `(async () => {
    const progress = [];
    const file = fx.file(new Blob([new Uint8Array(${fileSize})]), 'report.pdf', 'application/pdf');
    try {
      const out = await core.uploadDirectWithFallback({
        file,
        requestPath: '/conversations/5/files/uploads',
        requestFields: { permanent: true },
        completePath: (id) => '/conversations/5/files/uploads/' + id + '/complete',
        completeBody: { announce: true },
        fallbackPath: '/conversations/5/files',
        fallbackForm: () => { const f = new FormData(); f.append('file', file); f.append('announce', 'true'); return f; },
        onProgress: (loaded, total) => progress.push(loaded),
      });
      return { out, progress };
    } catch (e) {
      return { error: [e.name, e.message], progress };
    }
  })()`;

  // A fresh address each time: the browser caches a storage service's preflight answer per address.
  let offers = 0;
  const offer = () => ({
    upload_id: 'u 1/x',
    url: `${storageOrigin}/bucket/abc${++offers}?sig=1`,
    headers: { 'Content-Type': 'application/pdf', 'X-Amz-Meta-Name': 'report', 'X-Dropped': 5 },
  });

  it('puts the file with exactly the handed-out headers, then completes', async () => {
    record('POST', '/conversations/5/files/uploads', 200, offer());
    record('POST', '/conversations/5/files/uploads/u%201%2Fx/complete', 200, { file: { id: 1 } });
    const result = (await cp.page.evaluate(start(2 * 1024 * 1024))) as { out: unknown; progress: number[] };
    expect(result.out).toEqual({ result: { file: { id: 1 } }, direct: true });
    expect(JSON.parse(api[0].text)).toEqual({ name: 'report.pdf', size: 2 * 1024 * 1024, content_type: 'application/pdf', permanent: true });
    expect(JSON.parse(api[1].text)).toEqual({ announce: true });
    const put = storage[0];
    expect([put.method, put.path, put.size]).toEqual(['PUT', `/bucket/abc${offers}?sig=1`, 2 * 1024 * 1024]);
    expect(put.headers['content-type']).toBe('application/pdf');
    expect(put.headers['x-amz-meta-name']).toBe('report');
    expect(put.headers['x-dropped']).toBeUndefined();
    expect(put.headers.authorization).toBeUndefined();
    expect(Object.keys(put.headers).filter((h) => h.startsWith('x-wexa'))).toEqual([]);
    expect(result.progress[result.progress.length - 1]).toBe(2 * 1024 * 1024);
  });

  it.each<[string, () => void]>([
    ['the server has no direct uploads', () => undefined],
    ['the server says direct_upload_unavailable', () => record('POST', '/conversations/5/files/uploads', 409, { detail: { code: 'direct_upload_unavailable', message: 'x' } })],
    ['the offer is unusable', () => record('POST', '/conversations/5/files/uploads', 200, { upload_id: 'u' })],
    ['the storage refuses the cross-origin request', () => {
      storageMode = 'no-cors';
      record('POST', '/conversations/5/files/uploads', 200, offer());
    }],
  ])('falls back to the multipart upload when %s', async (_, arrange) => {
    cp.routes.delete('POST /conversations/5/files/uploads');
    arrange();
    record('POST', '/conversations/5/files', 200, { file: { id: 2 } });
    const result = (await cp.page.evaluate(start(4096))) as { out: unknown; progress: number[] };
    expect(result.out).toEqual({ result: { file: { id: 2 } }, direct: false });
    expect(api[api.length - 1].text).toContain('name="announce"');
    expect(result.progress[0]).toBe(0);
    expect(storage).toHaveLength(0);
  });

  it('reports a storage refusal and other server errors', async () => {
    storageMode = 'refuse';
    record('POST', '/conversations/5/files/uploads', 200, offer());
    expect(await cp.page.evaluate(start(4096))).toMatchObject({ error: ['StorageUploadError', '存储服务拒绝了上传（403）'] });
    record('POST', '/conversations/5/files/uploads', 403, { detail: { code: 'quota_exceeded', message: '群空间不足' } });
    expect(await cp.page.evaluate(start(4096))).toMatchObject({ error: ['ApiError', '群空间不足'] });
  });
});
