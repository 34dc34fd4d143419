// Load check of the reference server on loopback: 200 connected sockets, 50 senders for 30 s.
// Prints messages per second, p50/p99 delivery latency, and whether every message reached every
// member's socket exactly once. Run: npx tsx bench/devserver-load.ts  (BENCH_SECONDS to shorten).
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { TestClient, type TestSocket } from '../devserver/test/client';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const USERS = 200;
const GROUPS = 10;
const SENDERS_PER_GROUP = 5;
const SECONDS = Number(process.env.BENCH_SECONDS ?? 30);
const CLIENT_KEY = process.env.WEXA_CLIENT_KEY ?? 'wexachat-dev-client-key';

/** CPU seconds a process has used so far (Linux), to tell server cost from a busy machine. */
function cpuSeconds(pid: number | undefined): number | null {
  try {
    const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
    return (Number(fields[11]) + Number(fields[12])) / 100;
  } catch {
    return null;
  }
}

function percentile(sorted: number[], p: number): number {
  if (sorted.length === 0) return NaN;
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

async function inBatches<T, R>(items: T[], size: number, work: (item: T, index: number) => Promise<R>): Promise<R[]> {
  const out: R[] = [];
  for (let i = 0; i < items.length; i += size) {
    out.push(...(await Promise.all(items.slice(i, i + size).map((item, j) => work(item, i + j)))));
  }
  return out;
}

async function startServer(dataDir: string) {
  const child = spawn(process.execPath, ['--import', 'tsx', 'devserver/src/main.ts'], {
    cwd: ROOT,
    env: { ...process.env, DEVSERVER_PORT: '0', DEVSERVER_DATA_DIR: dataDir, DEVSERVER_SEND_RATE_LIMIT: '0', WEXA_CLIENT_KEY: CLIENT_KEY },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const url = await new Promise<string>((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (chunk: Buffer) => {
      out += chunk.toString();
      const match = /listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(out);
      if (match) resolve(match[1]);
    });
    child.once('exit', (code) => reject(new Error(`server exited with ${code}`)));
    setTimeout(() => reject(new Error('server did not start within 60 s')), 60_000);
  });
  return { child, url };
}

async function main() {
  const dataDir = mkdtempSync(path.join(os.tmpdir(), 'wexachat-bench-'));
  const { child, url } = await startServer(dataDir);
  const anon = new TestClient({ url, clientKey: CLIENT_KEY });
  try {
    process.stdout.write(`server ${url}; registering ${USERS} users…\n`);
    const clients = await inBatches(Array.from({ length: USERS }, (_, i) => i), 8, async (i) => {
      const answer = await anon.post('/auth/register', { username: `load_${i}`, password: 'load-password' });
      if (answer.status !== 200) throw new Error(`register load_${i}: ${answer.status}`);
      return { id: answer.body.user.id as number, client: anon.as(answer.body.access_token) };
    });

    // Ten open groups of twenty; each user joins one.
    const perGroup = USERS / GROUPS;
    const groups: { id: number; members: number[] }[] = [];
    for (let g = 0; g < GROUPS; g++) {
      const owner = clients[g * perGroup];
      const created = await owner.client.post('/conversations/groups', { title: `load group ${g}`, member_ids: [] });
      await owner.client.patch(`/conversations/${created.body.id}/settings`, { join_mode: 'open' });
      const members = clients.slice(g * perGroup, (g + 1) * perGroup);
      await inBatches(members.slice(1), 8, (m) => m.client.post(`/conversations/${created.body.id}/join`));
      groups.push({ id: created.body.id, members: members.map((m) => m.id) });
    }

    const sockets: { userId: number; socket: TestSocket }[] = await inBatches(clients, 20, async (c) => ({ userId: c.id, socket: await c.client.socket() }));
    const sentAt = new Map<string, number>();
    const expected = new Map<string, number[]>();
    const deliveries = new Map<string, Map<number, number>>();
    const latencies: number[] = [];
    const postLatencies: number[] = [];
    for (const { userId, socket } of sockets) {
      socket.ws.on('message', (data) => {
        const text = data.toString();
        if (!text.includes('"message.created"')) return;
        const nonce = JSON.parse(text).data.client_nonce as string;
        const start = sentAt.get(nonce);
        if (start !== undefined) latencies.push(performance.now() - start);
        const perUser = deliveries.get(nonce) ?? new Map<number, number>();
        perUser.set(userId, (perUser.get(userId) ?? 0) + 1);
        deliveries.set(nonce, perUser);
      });
    }
    await new Promise((r) => setTimeout(r, 1000)); // let the presence burst of 200 connections settle

    process.stdout.write(`${sockets.length} sockets open; ${GROUPS * SENDERS_PER_GROUP} senders for ${SECONDS} s…\n`);
    const deadline = performance.now() + SECONDS * 1000;
    let failures = 0;
    const senders = groups.flatMap((group) =>
      group.members.slice(0, SENDERS_PER_GROUP).map(async (senderId, s) => {
        const client = clients.find((c) => c.id === senderId)!.client;
        for (let seq = 0; performance.now() < deadline; seq++) {
          const nonce = `bench-${group.id}-${s}-${seq}`;
          const start = performance.now();
          sentAt.set(nonce, start);
          const answer = await client.post(`/conversations/${group.id}/messages`, { content: `load ${seq}`, client_nonce: nonce });
          postLatencies.push(performance.now() - start);
          if (answer.status === 200) expected.set(nonce, group.members);
          else failures++;
        }
      }),
    );
    const began = performance.now();
    const cpuBefore = cpuSeconds(child.pid);
    const benchCpu = process.cpuUsage();
    await Promise.all(senders);
    const elapsed = (performance.now() - began) / 1000;
    const sent = expected.size;
    const cpuAfter = cpuSeconds(child.pid);
    const benchCpuUsed = process.cpuUsage(benchCpu);

    // Wait for the last deliveries to arrive (at most 10 s).
    const drainUntil = performance.now() + 10_000;
    const delivered = () => [...deliveries.values()].reduce((sum, m) => sum + m.size, 0);
    while (delivered() < sent * (USERS / GROUPS) && performance.now() < drainUntil) await new Promise((r) => setTimeout(r, 100));

    let missing = 0;
    let duplicates = 0;
    let strays = 0;
    for (const [nonce, members] of expected) {
      const got = deliveries.get(nonce) ?? new Map<number, number>();
      for (const member of members) {
        const count = got.get(member) ?? 0;
        if (count === 0) missing++;
        if (count > 1) duplicates += count - 1;
      }
      for (const user of got.keys()) if (!members.includes(user)) strays++;
    }
    latencies.sort((a, b) => a - b);
    postLatencies.sort((a, b) => a - b);
    const exact = missing === 0 && duplicates === 0 && strays === 0 && failures === 0;
    process.stdout.write(
      [
        `messages sent: ${sent} in ${elapsed.toFixed(1)} s (${failures} refused)`,
        `messages/s: ${(sent / elapsed).toFixed(0)}  (socket deliveries/s: ${((sent * perGroup) / elapsed).toFixed(0)})`,
        `delivery latency p50: ${percentile(latencies, 50).toFixed(1)} ms  p99: ${percentile(latencies, 99).toFixed(1)} ms`,
        `send request latency p50: ${percentile(postLatencies, 50).toFixed(1)} ms  p99: ${percentile(postLatencies, 99).toFixed(1)} ms`,
        cpuBefore !== null && cpuAfter !== null
          ? `server CPU: ${(cpuAfter - cpuBefore).toFixed(1)} s over ${elapsed.toFixed(1)} s (${(((cpuAfter - cpuBefore) / sent) * 1000).toFixed(2)} ms per message incl. fan-out); load average ${os.loadavg()[0].toFixed(1)}`
          : 'server CPU: not measurable here',
        `load client CPU: ${((benchCpuUsed.user + benchCpuUsed.system) / 1e6).toFixed(1)} s (the senders and the 200 sockets share this process)`,
        `exactly once to every member: ${exact ? 'yes' : 'NO'} (missing ${missing}, duplicates ${duplicates}, to non-members ${strays})`,
      ].join('\n') + '\n',
    );
    sockets.forEach(({ socket }) => socket.close());
    process.exitCode = exact ? 0 : 1;
  } finally {
    child.kill('SIGTERM');
    await new Promise((r) => child.once('exit', r));
    rmSync(dataDir, { recursive: true, force: true });
  }
}

await main();
