import { afterAll, beforeAll, expect, it } from 'vitest';
import { startDevServer, type DevServer } from '../src/server';
import { signingHeaders } from '../src/signing';

let server: DevServer;
let token: string;

beforeAll(async () => {
  server = await startDevServer({});
  token = (await server.hooks.createUser({ username: 'boundary_user' })).token;
});
afterAll(() => server.close());

it('reads uploads whose multipart boundary has upper-case letters, as browsers send them', async () => {
  const boundary = '----WebKitFormBoundaryAbCdEf0123XyZ';
  const voice = Buffer.from('OggS\0\x02' + '\0'.repeat(200), 'latin1');
  const body = Buffer.concat([
    Buffer.from(`--${boundary}\r\nContent-Disposition: form-data; name="file"; filename="voice-1.ogg"\r\nContent-Type: audio/ogg\r\n\r\n`),
    voice,
    Buffer.from(`\r\n--${boundary}--\r\n`),
  ]);
  const res = await fetch(`${server.apiUrl}/uploads/message-voice`, {
    method: 'POST',
    headers: { ...signingHeaders('POST', '/uploads/message-voice', server.clientKey), Authorization: `Bearer ${token}`, 'Content-Type': `multipart/form-data; boundary=${boundary}` },
    body,
  });
  const answer = await res.json();
  expect(res.status, JSON.stringify(answer)).toBe(200);
  expect(answer).toMatchObject({ content_type: 'audio/ogg', size: voice.length, file_name: 'voice-1.ogg' });
});
