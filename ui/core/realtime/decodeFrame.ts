import { canonicalEventType, type RealtimeEvent } from './eventTypes';

/** The heartbeat answer and the heartbeat itself, sent as bare text frames. */
export const PONG_FRAME = 'pong';
export const PING_FRAME = 'ping';

// A frame this long is not an event we can use; refusing it spares the parser a memory spike.
export const MAX_FRAME_LENGTH = 4 * 1024 * 1024;

export type DecodedFrame = { kind: 'pong' } | { kind: 'event'; event: RealtimeEvent } | null;

/**
 * Turns one incoming frame into a pong, an event or nothing. Binary frames, text that is not
 * a JSON object with a string `type`, and the object form of "pong" are dropped.
 */
export function decodeFrame(frame: unknown, receivedAt: Date): DecodedFrame {
  if (typeof frame !== 'string') return null;
  if (frame === PONG_FRAME) return { kind: 'pong' };
  if (frame.length > MAX_FRAME_LENGTH) return null;
  let parsed: unknown;
  try {
    parsed = JSON.parse(frame);
  } catch {
    return null;
  }
  if (typeof parsed !== 'object' || parsed === null || Array.isArray(parsed)) return null;
  const rawType = (parsed as { type?: unknown }).type;
  if (typeof rawType !== 'string' || rawType === PONG_FRAME) return null;
  return {
    kind: 'event',
    event: {
      type: canonicalEventType(rawType),
      rawType,
      data: (parsed as { data?: unknown }).data,
      receivedAt: receivedAt.toISOString(),
    },
  };
}
