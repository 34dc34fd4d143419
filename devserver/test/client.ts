// A small client for tests and tools: signed REST requests, uploads and a WebSocket that records events.
import WebSocket from 'ws';
import { signingHeaders } from '../src/signing';

export interface Answer<T = any> {
  status: number;
  body: T;
  headers: Headers;
}

export interface ServerAddress {
  url: string;
  clientKey: string;
}

export class TestClient {
  constructor(
    readonly server: ServerAddress,
    readonly token: string | null = null,
  ) {}

  as(token: string | null): TestClient {
    return new TestClient(this.server, token);
  }

  async request<T = any>(
    method: string,
    path: string,
    options: { body?: unknown; form?: FormData; headers?: Record<string, string>; sign?: boolean } = {},
  ): Promise<Answer<T>> {
    const headers: Record<string, string> = {
      ...(options.sign === false ? {} : signingHeaders(method, path, this.server.clientKey)),
      ...(this.token ? { Authorization: `Bearer ${this.token}` } : {}),
      ...(options.body !== undefined ? { 'Content-Type': 'application/json' } : {}),
      ...options.headers,
    };
    const res = await fetch(`${this.server.url}/api/v1${path}`, {
      method,
      headers,
      body: options.form ?? (options.body !== undefined ? JSON.stringify(options.body) : undefined),
    });
    const text = await res.text();
    let body: unknown = text;
    try {
      body = text ? JSON.parse(text) : null;
    } catch {
      // keep the raw text
    }
    return { status: res.status, body: body as T, headers: res.headers };
  }

  get<T = any>(path: string) {
    return this.request<T>('GET', path);
  }
  post<T = any>(path: string, body: unknown = {}) {
    return this.request<T>('POST', path, { body });
  }
  patch<T = any>(path: string, body: unknown) {
    return this.request<T>('PATCH', path, { body });
  }
  delete<T = any>(path: string) {
    return this.request<T>('DELETE', path);
  }

  upload<T = any>(path: string, data: Buffer, fileName: string, type = 'application/octet-stream') {
    const form = new FormData();
    form.append('file', new Blob([new Uint8Array(data)], { type }), fileName);
    return this.request<T>('POST', path, { form });
  }

  /** Signs in and returns a client holding the new token. */
  async login(username: string, password: string): Promise<TestClient> {
    const answer = await this.as(null).post('/auth/login', { username_or_email: username, password, remember_me: true });
    if (answer.status !== 200) throw new Error(`login of ${username} failed: ${answer.status} ${JSON.stringify(answer.body)}`);
    return this.as(answer.body.access_token);
  }

  socket(): Promise<TestSocket> {
    return TestSocket.open(`${this.server.url.replace(/^http/, 'ws')}/ws?token=${encodeURIComponent(this.token ?? '')}`);
  }
}

export interface ServerEvent {
  type: string;
  data: any;
}

export class TestSocket {
  readonly events: ServerEvent[] = [];
  readonly texts: string[] = [];
  private waiters: (() => void)[] = [];
  closeCode: number | null = null;

  private constructor(readonly ws: WebSocket) {
    ws.on('message', (data, isBinary) => {
      const text = data.toString();
      if (!isBinary) {
        try {
          const frame = JSON.parse(text) as ServerEvent;
          if (frame && typeof frame.type === 'string') this.events.push(frame);
        } catch {
          this.texts.push(text);
        }
      }
      this.wake();
    });
    ws.on('close', (code) => {
      this.closeCode = code;
      this.wake();
    });
  }

  static open(address: string): Promise<TestSocket> {
    return new Promise((resolve, reject) => {
      const ws = new WebSocket(address);
      const socket = new TestSocket(ws);
      ws.once('open', () => resolve(socket));
      ws.once('error', reject);
    });
  }

  private wake(): void {
    const waiters = this.waiters;
    this.waiters = [];
    waiters.forEach((w) => w());
  }

  /** Resolves when the condition holds over what has arrived, or fails after the time limit. */
  async until<T>(check: () => T | undefined, what: string, timeoutMs = 8000): Promise<T> {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const value = check();
      if (value !== undefined) return value;
      const left = deadline - Date.now();
      if (left <= 0) throw new Error(`timed out waiting for ${what}; got ${JSON.stringify(this.events.map((e) => e.type))}`);
      await new Promise<void>((resolve) => {
        const timer = setTimeout(resolve, left);
        this.waiters.push(() => {
          clearTimeout(timer);
          resolve();
        });
      });
    }
  }

  next(type: string, match: (data: any) => boolean = () => true): Promise<ServerEvent> {
    return this.until(() => this.events.find((e) => e.type === type && match(e.data)), type);
  }

  closed(): Promise<number> {
    return this.until(() => this.closeCode ?? undefined, 'close');
  }

  close(): void {
    this.ws.close();
  }
}
