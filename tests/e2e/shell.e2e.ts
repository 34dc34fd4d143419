// The real shell driven from Node: the helper every later in-shell suite builds on.
import { createServer, type Server } from 'node:http';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { APP_ID, readSandboxFile, startShell, type ShellHandle } from './support/shell';

describe('desktop shell (test host)', () => {
  let shell: ShellHandle;
  let server: Server;
  let port = 0;
  const seenOrigins: string[] = [];

  beforeAll(async () => {
    // A loopback server that admits the shell's page origin, like the reference server does.
    server = createServer((req, res) => {
      seenOrigins.push(String(req.headers.origin));
      const cors = {
        'Access-Control-Allow-Origin': String(req.headers.origin ?? '*'),
        'Access-Control-Allow-Headers': 'X-Test',
      };
      if (req.method === 'OPTIONS') {
        res.writeHead(204, cors).end();
        return;
      }
      res.writeHead(200, { ...cors, 'Content-Type': 'application/json' });
      res.end(JSON.stringify({ ok: true }));
    });
    await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
    port = (server.address() as { port: number }).port;
    shell = await startShell({ files: { [`config/${APP_ID}/window-size.txt`]: '1400,900' } });
  });

  afterAll(async () => {
    await shell?.close();
    await new Promise((resolve) => server?.close(resolve));
  });

  it('shows the embedded interface in the window "WexaChat" at the remembered size', async () => {
    expect(await shell.evaluate('return location.href')).toBe('wexachat://app/index.desktop.html');
    const win = await shell.window();
    expect(win).toMatchObject({ title: 'WexaChat', visible: true, width: 1400, height: 900 });
    expect(readSandboxFile(shell, `config/${APP_ID}/window-size.txt`)).toBe('1400,900');
  });

  it('lets the page call servers on the loopback address with its own origin', async () => {
    const answer = await shell.evaluate(`
      const res = await fetch('http://127.0.0.1:${port}/api/v1/ping', { headers: { 'X-Test': '1' } });
      return [res.status, await res.json()];
    `);
    expect(answer).toEqual([200, { ok: true }]);
    expect(seenOrigins).toContain('wexachat://app');
  });

  it('keeps local storage across a restart', async () => {
    await shell.evaluate("localStorage.setItem('wexachat-e2e', 'kept')");
    await shell.restart();
    expect(await shell.evaluate("return localStorage.getItem('wexachat-e2e')")).toBe('kept');
  });

  it('lets the page start a sound without a click (alerts arrive from live events)', async () => {
    // A refused autoplay rejects at once with NotAllowedError; anything else (playing, a missing
    // audio device on a headless machine) means the policy let it through. The wait outlives the
    // user-gesture credit a script evaluated by the test host may carry.
    const outcome = await shell.evaluate(`
      await new Promise((resolve) => setTimeout(resolve, 1500));
      await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
      const rate = 8000, samples = 800;
      const wav = new DataView(new ArrayBuffer(44 + samples * 2));
      const text = (at, s) => [...s].forEach((c, i) => wav.setUint8(at + i, c.charCodeAt(0)));
      text(0, 'RIFF'); wav.setUint32(4, 36 + samples * 2, true); text(8, 'WAVEfmt ');
      wav.setUint32(16, 16, true); wav.setUint16(20, 1, true); wav.setUint16(22, 1, true);
      wav.setUint32(24, rate, true); wav.setUint32(28, rate * 2, true); wav.setUint16(32, 2, true);
      wav.setUint16(34, 16, true); text(36, 'data'); wav.setUint32(40, samples * 2, true);
      const audio = new Audio(URL.createObjectURL(new Blob([wav.buffer], { type: 'audio/wav' })));
      return await Promise.race([
        audio.play().then(() => 'played', (e) => e.name),
        new Promise((resolve) => setTimeout(() => resolve('pending'), 5000)),
      ]);
    `);
    expect(outcome).not.toBe('NotAllowedError');
  });

  it('reports page errors as rejections', async () => {
    await expect(shell.evaluate('throw new Error("boom")')).rejects.toThrow(/boom/);
  });
});
