import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { Conversation } from '../records/types';
import { RealtimeClient } from './realtimeClient';
import { eventually, LoopbackServer, testDeps, type TestDeps } from './testSupport';

let server: LoopbackServer;
let deps: TestDeps;
let client: RealtimeClient;
let opens: number;
let resyncs: number;

beforeEach(async () => {
  server = await LoopbackServer.start();
  deps = testDeps(server.url);
  client = new RealtimeClient(deps);
  opens = 0;
  resyncs = 0;
  deps.hooks.connectionOpened.add(() => opens++);
  deps.hooks.resynchronised.add(() => resyncs++);
});

afterEach(async () => {
  client.setSession(null);
  await server.close();
});

async function signIn(token = 'tok', userId: number | null = 7) {
  client.setSession({ token, userId });
  const side = await server.waitForConnection();
  await eventually(() => client.state === 'open');
  return side;
}

/** Waits until the connection has given up on its socket and set a reconnection timer. */
async function waitForRetry(): Promise<number> {
  const retries = () => deps.timers.pendingTimeouts().filter((delay) => delay >= 1_000);
  await eventually(() => client.state === 'waiting' && retries().length === 1);
  return retries()[0];
}

const isStale = (key: unknown[]) => deps.queryClient.getQueryState(key)?.isInvalidated === true;

describe('connecting', () => {
  it('opens WS_URL with the session token and keeps the path', async () => {
    const side = await signIn('secret token');
    expect(side.url).toBe('/ws?token=secret+token');
    expect(opens).toBe(1);
  });

  it('sends JSON frames only while open, and never queues them', async () => {
    expect(client.send({ type: 'typing', conversation_id: 1 })).toBe(false);
    const side = await signIn();
    expect(client.send({ type: 'typing', conversation_id: 3 })).toBe(true);
    expect(await side.waitForFrames(1)).toEqual(['{"type":"typing","conversation_id":3}']);
    const cyclic: Record<string, unknown> = {};
    cyclic.self = cyclic;
    expect(client.send(cyclic)).toBe(false);
  });

  it('replaces the connection when the token or user changes, and stops on sign-out', async () => {
    const first = await signIn('a', 1);
    client.setSession({ token: 'a', userId: 1 });
    expect(server.connections).toHaveLength(1);
    client.setSession({ token: 'a', userId: 2 });
    const second = await server.waitForConnection(2);
    await first.waitForClose();
    expect(second.url).toBe('/ws?token=a');
    await eventually(() => client.state === 'open');
    client.setSession(null);
    await second.waitForClose();
    expect(client.state).toBe('down');
    expect(deps.timers.pendingCount).toBe(0);
    expect(deps.signals.listenerCount).toBe(0);
  });

  it('closes and ignores a socket that was replaced before it opened', async () => {
    const stale = {
      readyState: 0,
      closed: false,
      onopen: null as ((event: unknown) => void) | null,
      onmessage: null as ((event: { data: unknown }) => void) | null,
      onclose: null as ((event: { code: number }) => void) | null,
      onerror: null as ((event: unknown) => void) | null,
      send() {},
      close() {
        this.closed = true;
      },
    };
    const realFactory = deps.createSocket;
    deps.createSocket = (url) => (url.endsWith('token=old') ? stale : realFactory(url));
    client.setSession({ token: 'old', userId: 1 });
    client.setSession({ token: 'new', userId: 1 });
    expect(stale.closed).toBe(true);
    stale.readyState = 1;
    stale.onopen?.({});
    stale.onmessage?.({ data: '{"type":"connection.ready","data":"old"}' });
    const side = await server.waitForConnection();
    side.sendEvent('connection.ready', 'new');
    await eventually(() => deps.delivered.length > 0);
    expect(deps.delivered.map((event) => event.data)).toEqual(['new']);
    expect(opens).toBe(1);
  });
});

describe('heartbeat', () => {
  it('pings every 25 s and is satisfied by pong', async () => {
    const side = await signIn();
    deps.timers.advance(25_000);
    expect(await side.waitForFrames(1)).toEqual(['ping']);
    expect(deps.timers.pendingTimeouts()).toEqual([10_000]);
    side.send('pong');
    await eventually(() => deps.timers.pendingTimeouts().length === 0);
    deps.timers.advance(24_999);
    expect(client.state).toBe('open');
    deps.timers.advance(1);
    expect(await side.waitForFrames(2)).toEqual(['ping', 'ping']);
  });

  it('drops a silent server 35 s after opening and tries again about 1 s later', async () => {
    const side = await signIn();
    deps.timers.advance(34_999);
    expect(client.state).toBe('open');
    deps.timers.advance(1);
    expect(client.state).toBe('waiting');
    await side.waitForClose();
    expect(await waitForRetry()).toBe(1_250);
    deps.timers.advance(1_250);
    await server.waitForConnection(2);
    await eventually(() => client.state === 'open');
  });
});

describe('reconnecting', () => {
  it('backs off 1, 2, 4, 8, 16, 30 s plus jitter and starts over after a successful open', async () => {
    server.refuse = true;
    client.setSession({ token: 'tok', userId: 7 });
    const delays: number[] = [];
    for (let attempt = 0; attempt < 7; attempt++) {
      if (attempt === 6) deps.setRandom(0.999999);
      delays.push(await waitForRetry());
      deps.timers.advance(delays.at(-1)!);
    }
    expect(delays).toEqual([1_250, 2_250, 4_250, 8_250, 16_250, 30_250, 30_499]);
    expect(opens).toBe(0);

    server.refuse = false;
    deps.setRandom(0);
    const side = await server.waitForConnection(1);
    await eventually(() => client.state === 'open');
    side.socket.close(1000);
    expect(await waitForRetry()).toBe(1_000);
  });

  it('does not retry by timer after a 1008 close; visibility reconnects', async () => {
    const side = await signIn();
    side.socket.close(1008, 'policy');
    await eventually(() => client.state === 'waiting');
    deps.timers.advance(120_000);
    expect(deps.timers.pendingCount).toBe(0);
    expect(server.connections).toHaveLength(1);

    deps.signals.fireVisible();
    await server.waitForConnection(2);
    await eventually(() => client.state === 'open');
    expect(resyncs).toBe(1);
  });

  it('reconnects at once when the network returns, cancelling the scheduled attempt', async () => {
    const side = await signIn();
    side.socket.close(1001);
    await waitForRetry();
    deps.signals.fireOnline();
    expect(deps.timers.pendingTimeouts()).toEqual([]);
    await server.waitForConnection(2);
    await eventually(() => client.state === 'open');
    deps.signals.fireOnline();
    deps.signals.fireVisible();
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(server.connections).toHaveLength(2);
  });
});

describe('resynchronisation', () => {
  beforeEach(() => {
    deps.store.activeConversationId = 5;
    for (const key of [['conversations'], ['friend-requests', 'incoming'], ['group-join-requests', 'outgoing'], ['notifications'], ['friends']]) {
      deps.queryClient.setQueryData(key, []);
    }
    deps.queryClient.setQueryData(['messages', 5], { pages: [[{ id: 1, conversation_id: 5 }]], pageParams: [undefined] });
  });

  it('skips the first open and refreshes after every later one', async () => {
    const first = await signIn();
    expect(resyncs).toBe(0);
    expect(isStale(['conversations'])).toBe(false);

    first.socket.close(1001);
    deps.timers.advance(await waitForRetry());
    await server.waitForConnection(2);
    await eventually(() => resyncs === 1);
    expect(isStale(['conversations'])).toBe(true);
    expect(isStale(['friend-requests', 'incoming'])).toBe(true);
    expect(isStale(['group-join-requests', 'outgoing'])).toBe(true);
    expect(isStale(['notifications'])).toBe(true);
    expect(isStale(['friends'])).toBe(false);
    expect(deps.queryClient.getQueryData(['messages', 5])).toBeUndefined();
  });

  it('empties the duplicate filter and drops pending reloads', async () => {
    deps.queryClient.setQueryData<Conversation[]>(['conversations'], []);
    const alerts: number[] = [];
    deps.hooks.freshMessage.add((fresh) => alerts.push(fresh.message.id));
    const message = { type: 'message.created', data: { conversation_id: 9, id: 90, sender_id: 3 } };

    const first = await signIn();
    first.send(message);
    first.send(message);
    await eventually(() => deps.delivered.length === 2);
    expect(alerts).toEqual([90]);

    first.socket.close(1001);
    await waitForRetry();
    expect(deps.timers.pendingTimeouts()).toContain(150);
    deps.signals.fireOnline();
    const second = await server.waitForConnection(2);
    await eventually(() => resyncs === 1);
    expect(deps.timers.pendingTimeouts()).toEqual([]);
    second.send(message);
    await eventually(() => deps.delivered.length === 3);
    expect(alerts).toEqual([90, 90]);
  });
});

describe('frames from the server', () => {
  it('ignores malformed frames and keeps going', async () => {
    const side = await signIn();
    side.send('not json');
    side.send('[1,2,3]');
    side.send('{"type":42}');
    side.send('{"type":"pong"}');
    side.send(`{"type":"x","data":"${'y'.repeat(5 * 1024 * 1024)}"}`);
    side.socket.send(Buffer.from('{"type":"connection.ready"}'), { binary: true });
    side.sendEvent('message.created', 'wrong shape');
    side.sendEvent('presence.updated', { user_id: 'seven', online_count: 'many' });
    side.sendEvent('something.new', { hello: 'world' });
    await eventually(() => deps.delivered.some((event) => event.rawType === 'something.new'));
    expect(deps.delivered.map((event) => [event.type, event.rawType])).toEqual([
      ['message.created', 'message.created'],
      ['presence.updated', 'presence.updated'],
      ['unknown', 'something.new'],
    ]);
    expect(deps.store.onlineCount).toBe(0);
    expect(client.state).toBe('open');
    expect(deps.hookErrors).toEqual([]);
  });
});
