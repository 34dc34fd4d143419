export const HEARTBEAT_INTERVAL_MS = 25_000;
export const PONG_TIMEOUT_MS = 10_000;
export const RECONNECT_BASE_MS = 1_000;
export const RECONNECT_MAX_MS = 30_000;
/** Random extra 0–499 ms so that clients dropped together do not return together. */
export const RECONNECT_JITTER_MS = 500;
/** Policy violation: the server refused us (bad or revoked token); retrying blindly won't help. */
export const POLICY_CLOSE_CODE = 1008;
export const RELOAD_COALESCE_MS = 150;
export const DUPLICATE_FILTER_SIZE = 1_024;
