// What every resource area shares: the store, the live sessions and the settings.
import type { Db } from './db';
import type { RealtimeHub } from './realtime/hub';

export interface ServerConfig {
  clientKey: string;
  demoPassword: string;
  /** Per-user sending limit per minute; 0 turns it off. */
  sendRateLimitPerMinute: number;
  /** Accepted clock difference of signed requests, in milliseconds. */
  signatureWindowMs: number;
  uploadsDir: string;
  releasesDir: string | null;
  /** Comment area where the CCW verification code is to be posted. */
  ccwCommentUrl: string;
  /** Origin this server is reached at, for absolute download addresses. */
  publicUrl: string;
}

export interface App {
  db: Db;
  hub: RealtimeHub;
  config: ServerConfig;
}
